// Throughput of the REST client against a loopback server, for a 1,000-row list and a 20-row page, and
// the parse time of a 1 MB answer, each as a ratio to a reference measured in the same run: curl
// fetching the same address with the same concurrency (and a bare QNetworkAccessManager GET beside
// it), and QJsonDocument::fromJson + toVariant of the same bytes. The sides take turns, round after
// round, so that a slow moment of the machine falls on both; each figure is the median of its rounds. The
// server answers from a thread of its own, as a remote server would: the client's event loop and curl face
// the same server, and neither pays for the server's work.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "BenchSupport.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"

namespace {
const int kRequests = bench::pick<int>(400, 8);
constexpr int kConcurrency = 4; // the shared queue's limit, given to the reference too
const int kRounds = bench::pick(5, 1);
const int kParseRounds = bench::pick(15, 1);

QByteArray rows(int count, int padding)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{{"id", i},
                                {"title", QStringLiteral("第%1次作业：阅读与练习").arg(i)},
                                {"content", QString(padding, QLatin1Char('x'))},
                                {"createTime", 1773540000000LL + i},
                                {"teacherName", QStringLiteral("王老师")},
                                {"courseId", i % 9},
                                {"finished", i % 2 == 0}});
    }
    QByteArray json = QJsonDocument(list).toJson(QJsonDocument::Compact);
    json.replace("\"courseId\":0", "\"courseId\":null"); // the server's nulls, for the null handling
    return json;
}

// Runs `total` jobs keeping `width` of them in flight; each job calls its done() when it ends.
double perSecond(int total, int width, const std::function<void(std::function<void()> done)> &job)
{
    int started = 0;
    int finished = 0;
    QEventLoop loop;
    std::function<void()> next;
    next = [&] {
        if (started >= total)
            return;
        ++started;
        job([&] {
            if (++finished == total)
                loop.quit();
            else
                next();
        });
    };
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < width; ++i)
        next();
    loop.exec();
    return total * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

// Requests per second of one curl process fetching `url` `total` times over keep-alive connections,
// `width` at once; none when curl is missing or fails.
std::optional<double> curlPerSecond(const QString &url, int total, int width)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    process.start(curl, {QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--parallel"),
                         QStringLiteral("--parallel-max"), QString::number(width),
                         QStringLiteral("%1&n=[1-%2]").arg(url).arg(total)});
    loop.exec();
    const qint64 elapsed = timer.elapsed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return total * 1000.0 / std::max<qint64>(1, elapsed);
}

// Serves each answer at /brell_spring/rest/list/<index> on loopback from its own thread until quit.
class ListServerThread : public QThread
{
public:
    explicit ListServerThread(std::vector<QByteArray> bodies) : m_bodies(std::move(bodies)) {}

    // Starts the thread; the port it listens on, 0 when it could not listen.
    quint16 startServing()
    {
        std::future<quint16> port = m_port.get_future();
        start();
        return port.get();
    }

protected:
    void run() override
    {
        QHttpServer server;
        server.route("/brell_spring/rest/list/<arg>", [this](int index) {
            return QHttpServerResponse("application/json", m_bodies.at(std::size_t(index)));
        });
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        m_port.set_value(port);
        if (port != 0)
            exec();
    }

private:
    const std::vector<QByteArray> m_bodies;
    std::promise<quint16> m_port;
};

// Whether `answer` is the list served: `count` rows, each carrying its own index as its id.
bool isServedList(const QVariant &answer, int count)
{
    if (answer.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList list = answer.toList();
    if (list.size() != count)
        return false;
    for (int i = 0; i < count; ++i)
        if (list[i].toMap().value(QStringLiteral("id")) != QVariant(i))
            return false;
    return true;
}

double elapsedMSecs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());
    platform::UserDefaults::standardUserDefaults().reload();
    platform::UserDefaults::standardUserDefaults().setString(QStringLiteral("S-bench"),
                                                             QStringLiteral("uRsessionid"));

    // The same rows as a 1,000-row list and as a 20-row page, the size a screen asks for at a time.
    struct Answer
    {
        const char *name;
        int rows;
        QByteArray body;
    };
    const std::vector<Answer> answers{{"1000-row list", 1000, rows(1000, 40)},
                                      {"20-row page", 20, rows(20, 40)}};
    const QByteArray big = rows(4000, 120);
    std::vector<QByteArray> bodies;
    for (const Answer &answer : answers)
        bodies.push_back(answer.body);
    ListServerThread server(bodies);
    const quint16 port = server.startServing();
    if (port == 0) {
        server.wait();
        std::fprintf(stderr, "could not listen on loopback\n");
        return 1;
    }
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, address);

    // Requests per second of each side, a figure a round.
    struct Figures
    {
        std::vector<double> curl;
        std::vector<double> raw;
        std::vector<double> client;
    };
    std::vector<Figures> figures(answers.size());
    bool curlWorks = true;
    std::vector<double> parseTimes;
    std::vector<double> referenceTimes;
    // A request that fails or answers other than the list served is no throughput: it fails the bench.
    int failed = 0;
    QNetworkAccessManager manager;
    for (int round = 0; round < kRounds; ++round)
        for (std::size_t index = 0; index < answers.size(); ++index) {
            const QString resource = QStringLiteral("rest/list/%1").arg(index);
            const int rowCount = answers[index].rows;
            const QString listAddress =
                address + QStringLiteral("/brell_spring/%1?page=0&rows=%2").arg(resource).arg(rowCount);
            Figures &f = figures[index];
            const std::optional<double> curl = curlPerSecond(listAddress, kRequests, kConcurrency);
            curlWorks = curlWorks && curl.has_value();
            if (curl)
                f.curl.push_back(*curl);
            const QUrl url(listAddress);
            f.raw.push_back(perSecond(kRequests, kConcurrency, [&](std::function<void()> done) {
                QNetworkReply *reply = manager.get(QNetworkRequest(url));
                QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done, rowCount, &failed] {
                    const QVariant answer = QJsonDocument::fromJson(reply->readAll()).toVariant();
                    if (reply->error() != QNetworkReply::NoError ||
                        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200 ||
                        !isServedList(answer, rowCount))
                        ++failed;
                    reply->deleteLater();
                    done();
                });
            }));
            // Each client is dropped inside its own block, as a screen that closes on the answer would.
            std::map<int, std::unique_ptr<HSHttpClient>> clients;
            int nextId = 0;
            f.client.push_back(perSecond(kRequests, kConcurrency, [&](std::function<void()> done) {
                const int id = nextId++;
                auto finish = [&clients, id, done] {
                    done();
                    clients.erase(id);
                };
                HSHttpClient *fresh =
                    clients.emplace(id, std::make_unique<HSHttpClient>()).first->second.get();
                fresh->httpResqustSessionWithUrlString(
                    resource, QStringLiteral("GET"), {{"page", 0}, {"rows", rowCount}},
                    [finish, rowCount, &failed](const QVariant &answer) {
                        if (!isServedList(answer, rowCount))
                            ++failed;
                        finish();
                    },
                    [finish, &failed](const platform::HttpError &) {
                        ++failed;
                        finish();
                    });
            }));
        }

    server.quit();
    server.wait();
    bench::check(failed == 0, "%d requests failed or answered other than the list served", failed);

    for (int round = 0; round < kParseRounds; ++round) {
        referenceTimes.push_back(elapsedMSecs([&] { QJsonDocument::fromJson(big).toVariant(); }));
        std::optional<QVariant> parsed;
        parseTimes.push_back(elapsedMSecs([&] { parsed = HSHttpClient::parseDocument(big); }));
        if (!bench::check(parsed && isServedList(*parsed, 4000), "the client parsed the 1 MB answer wrong"))
            break;
    }
    const double reference = bench::median(referenceTimes);
    const double parse = bench::median(parseTimes);

    for (std::size_t index = 0; index < answers.size(); ++index) {
        const Figures &f = figures[index];
        std::printf("rest client, %s (%lld bytes): %.0f req/s; bare QNetworkAccessManager + fromJson + "
                    "toVariant: %.0f req/s",
                    answers[index].name, static_cast<long long>(answers[index].body.size()),
                    bench::median(f.client), bench::median(f.raw));
        if (curlWorks)
            std::printf("; curl, %d at once: %.0f req/s", kConcurrency, bench::median(f.curl));
        else
            std::printf("; curl: not found or failed");
        std::printf(" (medians of %d interleaved rounds)\n", kRounds);
    }
    std::printf("parse %.2f MB answer: %.2f ms; QJsonDocument::fromJson+toVariant: %.2f ms (medians of %d)\n",
                big.size() / 1048576.0, parse, reference, kParseRounds);
    for (std::size_t index = 0; index < answers.size(); ++index) {
        const Figures &f = figures[index];
        std::printf("ratio requests/s, %s (client / QNetworkAccessManager): %.2f\n", answers[index].name,
                    bench::median(f.client) / bench::median(f.raw));
        if (curlWorks)
            std::printf("ratio requests/s, %s (client / curl): %.2f\n", answers[index].name,
                        bench::median(f.client) / bench::median(f.curl));
    }
    std::printf("ratio parse time (client / reference): %.2f\n", parse / reference);
    std::printf("ratio parse speed (reference time / client time): %.2f\n", reference / parse);
    return bench::exitCode();
}
