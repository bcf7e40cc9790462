#include "mqtt/mqttsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestMqttSettings : public QObject {
    Q_OBJECT
private slots:
    // --mqtt and its names: what is connected to, and which topics; a mistake refused.
    void settings_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("connects");   // HOST:PORT TLS?, or what the refusal says
        QTest::addColumn<QString>("topic");      // PREFIX/status
        QTest::newRow("host alone") << "mqtt://broker.local"
                                    << ""
                                    << ""
                                    << "broker.local:1883"
                                    << "velmora/box/status";
        QTest::newRow("port") << "mqtt://10.0.0.2:1884"
                              << ""
                              << ""
                              << "10.0.0.2:1884"
                              << "velmora/box/status";
        QTest::newRow("TLS") << "mqtts://broker"
                             << ""
                             << ""
                             << "broker:8883 TLS"
                             << "velmora/box/status";
        QTest::newRow("trailing slash") << "mqtt://broker/"
                                        << ""
                                        << ""
                                        << "broker:1883"
                                        << "velmora/box/status";
        QTest::newRow("named") << "mqtt://broker"
                               << "room-2"
                               << ""
                               << "broker:1883"
                               << "velmora/room-2/status";
        QTest::newRow("own prefix") << "mqtt://broker"
                                    << ""
                                    << "escape/room2/door"
                                    << "broker:1883"
                                    << "escape/room2/door/status";
        QTest::newRow("http") << "http://broker"
                              << ""
                              << ""
                              << "mqtt://HOST"
                              << "";
        QTest::newRow("no scheme") << "broker:1883"
                                   << ""
                                   << ""
                                   << "mqtt://HOST"
                                   << "";
        QTest::newRow("a path") << "mqtt://broker/topic"
                                << ""
                                << ""
                                << "mqtt://HOST"
                                << "";
        QTest::newRow("port out of range") << "mqtt://broker:70000"
                                           << ""
                                           << ""
                                           << "mqtt://HOST"
                                           << "";
        QTest::newRow("password in the URL") << "mqtt://user:secret@broker"
                                             << ""
                                             << ""
                                             << "--mqtt-password-file"
                                             << "";
        QTest::newRow("wildcard in the name") << "mqtt://broker"
                                              << "a+b"
                                              << ""
                                              << "--mqtt-name"
                                              << "";
        QTest::newRow("slash in the name") << "mqtt://broker"
                                           << "a/b"
                                           << ""
                                           << "--mqtt-name"
                                           << "";
        QTest::newRow("broker's own prefix") << "mqtt://broker"
                                             << ""
                                             << "$SYS/x"
                                             << "--mqtt-prefix"
                                             << "";
        QTest::newRow("empty level") << "mqtt://broker"
                                     << ""
                                     << "a//b"
                                     << "--mqtt-prefix"
                                     << "";
        QTest::newRow("trailing level") << "mqtt://broker"
                                        << ""
                                        << "a/b/"
                                        << "--mqtt-prefix"
                                        << "";
        QTest::newRow("multi-level wildcard") << "mqtt://broker"
                                              << ""
                                              << "a/#"
                                              << "--mqtt-prefix"
                                              << "";
    }
    void settings()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        QFETCH(QString, connects);
        QFETCH(QString, topic);
        const Result<MqttSettings> made =
            mqttSettings({url, name, prefix, {}, {}, false}, QStringLiteral("box"));
        if (topic.isEmpty()) {
            QVERIFY2(!made && made.error().contains(connects), qPrintable(made ? made->host : made.error()));
            return;
        }
        QVERIFY2(made, qPrintable(made.error()));
        QCOMPARE(QStringLiteral("%1:%2%3").arg(made->host).arg(made->port).arg(made->tls ? " TLS" : ""),
                 connects);
        QCOMPARE(QString::fromUtf8(made->topic("status")), topic);
    }

    // The password file: only its owner may read it, and it holds USER:PASSWORD.
    void credentials_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("user");   // or what the refusal says
        QTest::addColumn<QString>("password");
        QTest::newRow("user alone") << QByteArray("box:s3cret:x\n") << 0600 << "box"
                                    << "s3cret:x";
        QTest::newRow("no newline") << QByteArray("box:pw") << 0400 << "box"
                                    << "pw";
        QTest::newRow("group may read") << QByteArray("box:pw\n") << 0640 << "chmod 600"
                                        << "";
        QTest::newRow("anyone may read") << QByteArray("box:pw\n") << 0644 << "chmod 600"
                                         << "";
        QTest::newRow("no colon") << QByteArray("boxpw\n") << 0600 << "UTENTE:PASSWORD"
                                  << "";
        QTest::newRow("no user") << QByteArray(":pw\n") << 0600 << "UTENTE:PASSWORD"
                                 << "";
    }
    void credentials()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QTemporaryDir dir;
        QFile file(dir.filePath("password"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(QFile::setPermissions(file.fileName(),
                                      QFileDevice::Permissions((mode & 0400 ? QFileDevice::ReadOwner : 0) |
                                                               (mode & 0200 ? QFileDevice::WriteOwner : 0) |
                                                               (mode & 0040 ? QFileDevice::ReadGroup : 0) |
                                                               (mode & 0004 ? QFileDevice::ReadOther : 0))));
        const auto read = readCredentials(file.fileName());
        if (password.isEmpty()) {
            QVERIFY2(!read && read.error().contains(user), qPrintable(read ? read->first : read.error()));
            return;
        }
        QVERIFY2(read, qPrintable(read.error()));
        QCOMPARE(QString::fromUtf8(read->first), user);
        QCOMPARE(QString::fromUtf8(read->second), password);
    }
};

QTEST_APPLESS_MAIN(TestMqttSettings)
#include "tst_mqttsettings.moc"
