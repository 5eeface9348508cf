// An example host program for Tabulor's host link.
//
// It serves the DDE interface "org.vornic.dde" on the session bus as the server "SalesHost"
// (bus name org.vornic.dde.SalesHost, every topic), prints every transaction it receives, and
// with --open asks Tabulor (org.vornic.Tabulor, started by the bus when none runs) to show the
// sample orders with a link back here: double-click a row in Tabulor and its order number
// arrives as an execute command "ORDER <number>".
//
//   tabulor-saleshost [--name NAME] [--open DATABASE] [--delay-ms N]
//                     [--wrong-reply] [--quit-after N]
//
// --delay-ms and --wrong-reply make it a slow or a misbehaving host (for trying time-outs and
// error codes); --quit-after ends it after N transactions.

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

constexpr const char* DdeInterface = "org.vornic.dde";

const char* const IntrospectionXml =
    "  <interface name=\"org.vornic.dde\">\n"
    "    <method name=\"Execute\"><arg name=\"command\" type=\"s\" direction=\"in\"/></method>\n"
    "    <method name=\"Poke\"><arg name=\"item\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"value\" type=\"s\" direction=\"in\"/></method>\n"
    "    <method name=\"Request\"><arg name=\"item\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"value\" type=\"s\" direction=\"out\"/></method>\n"
    "    <method name=\"AdviseStart\"><arg name=\"item\" type=\"s\" direction=\"in\"/></method>\n"
    "    <method name=\"AdviseStop\"><arg name=\"item\" type=\"s\" direction=\"in\"/></method>\n"
    "  </interface>\n";

void Print(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// Serves every topic (object path) below "/": the topic is the path without its "/".
class SalesHost : public QDBusVirtualObject
{
public:
    int delayMs = 0;
    bool wrongReply = false;
    int quitAfter = 0;

    QString introspect(const QString&) const override { return QString::fromLatin1(IntrospectionXml); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String(DdeInterface))
            return false;
        const QString topic = message.path().mid(1);
        const QVariantList args = message.arguments();
        const auto arg = [&](int i) { return i < args.size() ? args[i].toString() : QString(); };
        const QString member = message.member();
        if (delayMs > 0)
            QThread::msleep(static_cast<unsigned long>(delayMs));

        QDBusMessage reply = message.createReply();
        if (member == u"Execute" && message.signature() == u"s") {
            Print(QStringLiteral("Execute [%1]: %2").arg(topic, arg(0)));
        } else if (member == u"Poke" && message.signature() == u"ss") {
            m_items[arg(0)] = arg(1);
            Print(QStringLiteral("Poke [%1]: %2 = %3").arg(topic, arg(0), arg(1)));
        } else if (member == u"Request" && message.signature() == u"s") {
            // An empty or unknown item is refused, as DDE servers do.
            if (arg(0).isEmpty() || !m_items.contains(arg(0))) {
                reply = message.createErrorReply(QStringLiteral("org.vornic.dde.Error.NotProcessed"),
                                                 QStringLiteral("No such item: ") + arg(0));
                Print(QStringLiteral("Request [%1]: %2 refused").arg(topic, arg(0)));
            } else {
                reply << m_items.value(arg(0));
                Print(QStringLiteral("Request [%1]: %2").arg(topic, arg(0)));
            }
        } else if ((member == u"AdviseStart" || member == u"AdviseStop") && message.signature() == u"s") {
            Print(QStringLiteral("%1 [%2]: %3").arg(member, topic, arg(0)));
        } else {
            reply = message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                             QStringLiteral("Unknown method ") + member);
        }
        if (wrongReply && reply.type() == QDBusMessage::ReplyMessage)
            reply << 42; // an answer with an extra argument the client does not expect
        connection.send(reply);
        if (quitAfter > 0 && ++m_handled >= quitAfter)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return true;
    }

private:
    QMap<QString, QString> m_items;
    int m_handled = 0;
};

// Asks Tabulor to show the sample orders, with double-click (or the grid's send command)
// sending the chosen order's number back here.
bool OpenReportInTabulor(const QString& server, const QString& database)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.vornic.Tabulor"), QStringLiteral("/Tabulor"),
        QStringLiteral("org.vornic.Tabulor"), QStringLiteral("SQLQuery"));
    const QString connection = QStringLiteral("Driver=SQLite3;Database=") + database;
    const QString sql = QStringLiteral(
        "SELECT o.order_id, c.name AS customer, p.name AS product, o.order_date, o.quantity "
        "FROM orders o JOIN customers c ON c.customer_id = o.customer_id "
        "JOIN products p ON p.product_id = o.product_id ORDER BY o.order_id");
    call.setArguments({connection, sql, QStringLiteral("Orders for the sales host"), 1,
                       QStringLiteral("SalesHost"), server, QStringLiteral("Orders"), QString(),
                       QStringLiteral("order_id"),
                       QStringLiteral("ORDER ___")});
    // Starting Tabulor and loading the rows may take a while.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 120000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        Print(QStringLiteral("Tabulor did not take the report: ") + reply.errorMessage());
        return false;
    }
    const bool ok = !reply.arguments().isEmpty() && reply.arguments().front().toBool();
    Print(ok ? QStringLiteral("Tabulor shows the orders: double-click a row to send its order number.")
             : QStringLiteral("Tabulor could not show the orders (see its error window)."));
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tabulor-saleshost"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Example host program for Tabulor's host link."));
    parser.addHelpOption();
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("DDE server name."),
                                        QStringLiteral("name"), QStringLiteral("SalesHost"));
    const QCommandLineOption openOption(QStringLiteral("open"),
                                        QStringLiteral("Open the orders of this sample database in Tabulor."),
                                        QStringLiteral("database"));
    const QCommandLineOption delayOption(QStringLiteral("delay-ms"),
                                         QStringLiteral("Wait this long before each answer."),
                                         QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption wrongOption(QStringLiteral("wrong-reply"),
                                         QStringLiteral("Answer with an unexpected signature."));
    const QCommandLineOption quitOption(QStringLiteral("quit-after"),
                                        QStringLiteral("End after this many transactions."),
                                        QStringLiteral("n"), QStringLiteral("0"));
    parser.addOptions({nameOption, openOption, delayOption, wrongOption, quitOption});
    parser.process(app);

    QString server = parser.value(nameOption).trimmed();
    const QString busName = server.contains(u'.') ? server : QStringLiteral("org.vornic.dde.") + server;

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Print(QStringLiteral("No session bus."));
        return 1;
    }
    SalesHost host;
    host.delayMs = parser.value(delayOption).toInt();
    host.wrongReply = parser.isSet(wrongOption);
    host.quitAfter = parser.value(quitOption).toInt();
    if (!bus.registerVirtualObject(QStringLiteral("/"), &host, QDBusConnection::SubPath)
        || !bus.registerService(busName)) {
        Print(QStringLiteral("Cannot serve ") + busName + QStringLiteral(": ") + bus.lastError().message());
        return 1;
    }
    Print(QStringLiteral("Serving ") + busName);

    if (parser.isSet(openOption)) {
        const QString database = QFileInfo(parser.value(openOption)).absoluteFilePath();
        // The call waits for Tabulor while this host keeps answering on its own connection.
        QTimer::singleShot(0, &app, [server, database] { OpenReportInTabulor(server, database); });
    }
    return app.exec();
}
