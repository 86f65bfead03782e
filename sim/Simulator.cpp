/*
 * Runs five HTTP listeners that act as a router and its cloud: discovery, the router's local
 * services, the cloud over HTTPS and over plain HTTP, and the relay's data port. start() makes
 * certificates, binds the ports and gives each listener a thread; stop() wakes waiting handlers,
 * then joins the threads. A command request is copied into a ReceivedRequest, logged, matched with
 * a scripted fault, run by the router, cloud or block services, altered by the fault and written
 * back. stateLock_ guards the simulated state, stopMutex_ the waits' flags and counts, and
 * linkMutex_ the modelled bandwidth.
 */
#include "sim/Simulator.h"

#include "sim/SimCloudCalls.h"
#include "sim/SimFileCommands.h"

#include "sim/SimRouterCommands.h"
#include "sim/SimWire.h"
#include "sim/TestCa.h"
#include <QRegularExpression>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <httplib.h>
#include <zlib.h>

#include <thread>
#include <utility>

namespace sim {

namespace {

constexpr const char* kJsonType = "application/json";
const QString kLocalPrefix = QStringLiteral("/fcloud/1.0/");

QString str(const std::string& text) {
    return QString::fromStdString(text);
}

std::string toStd(const QByteArray& bytes) {
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QByteArray jsonText(const QVariantMap& map) {
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
}

// No value means the text did not parse or was valid JSON of another kind, such as an array; "{}"
// gives an empty map. Callers use that difference to tell an unreadable body from one without
// keys.
std::optional<QVariantMap> jsonObject(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

QByteArray zlibCompress(const QByteArray& data) {
    // compressBound() is the worst case, so one compress2() call has room enough. compress2() then
    // overwrites size with the length really used, and the array is cut to it.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(int(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return QByteArray();
    out.resize(int(size));
    return out;
}

// Where the router's listeners keep a request's own multipart type while its
// body is read raw.
constexpr const char* kOriginalType = "X-Sim-Original-Content-Type";

ReceivedRequest received(Service service, const httplib::Request& req) {
    ReceivedRequest r;
    r.service = service;
    r.verb = str(req.method);
    r.path = str(req.path);
    const auto question = req.target.find('?');
    if (question != std::string::npos)
        r.query = str(req.target.substr(question + 1));
    // After the pre-routing handler has swapped a multipart type, the request carries two entries:
    // the substituted Content-Type and the client's own under kOriginalType. The substitute is
    // left out and the client's type goes back under its usual name, so the log and the handlers
    // see what was sent.
    const bool retyped = req.has_header(kOriginalType);
    for (const auto& [name, value] : req.headers) {
        if (name == kOriginalType)
            r.headers.append({QStringLiteral("Content-Type"), str(value)});
        else if (!retyped ||
                 str(name).compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) != 0)
            r.headers.append({str(name), str(value)});
    }
    r.body = QByteArray::fromStdString(req.body);
    r.command = str(req.get_header_value("method"));
    if (r.command.isEmpty())
        r.command = QString();
    return r;
}

// Lets the status line and headers go out, then closes the connection before
// the body: the client sees a broken answer.
void dropConnection(httplib::Response& res) {
    res.status = 200;
    res.set_content_provider(64, "text/plain",
                             [](size_t, size_t, httplib::DataSink&) { return false; });
}

void writeJson(httplib::Response& res, const QVariantMap& map, int status = 200) {
    res.status = status;
    res.set_content(toStd(jsonText(map)), kJsonType);
}

// Streams are sent in pieces of this size, each paced by the link.
constexpr qint64 kStreamPiece = 128 * 1024;

RouterService routerServiceFor(Service listener, const QString& path) {
    if (listener == Service::Discovery)
        return RouterService::Discovery;
    const QString leaf = path.mid(kLocalPrefix.size());
    if (leaf == QLatin1String("user"))
        return RouterService::User;
    if (leaf == QLatin1String("file"))
        return RouterService::File;
    return RouterService::Router;
}

// A call as the handlers see it: the command, the verb, the query, the raw body
// and the token header. The body is the caller's to read.
SimCall callOf(const ReceivedRequest& r) {
    SimCall call;
    call.command = r.command;
    call.verb = r.verb;
    call.query = r.query;
    call.rawBody = r.body;
    call.token = r.header(QStringLiteral("access_token"));
    return call;
}

// The steps build on each other: an error code replaces the handler's answer, then fields are
// removed and added, then a fixed body replaces the JSON, and an explicit status comes last. With
// errorCode and withFields both set, the caller gets the error object plus those fields; with body
// and httpStatus 500, that body under 500.
void applyAnswerFault(const std::optional<Fault>& fault, SimAnswer& answer) {
    if (!fault)
        return;
    if (!fault->errorCode.isEmpty())
        answer = SimAnswer::error(fault->errorCode);
    for (const QString& field : fault->withoutFields)
        answer.json.remove(field);
    for (auto it = fault->withFields.cbegin(); it != fault->withFields.cend(); ++it)
        answer.json.insert(it.key(), it.value());
    if (fault->body) {
        const int status = answer.httpStatus;
        answer = SimAnswer::bytes(*fault->body, "application/json");
        answer.httpStatus = status;
    }
    if (fault->httpStatus > 0)
        answer.httpStatus = fault->httpStatus;
    // A scripted answer reaches the caller, whatever the handler meant to do.
    if (!fault->errorCode.isEmpty() || fault->httpStatus > 0)
        answer.dropConnection = false;
}

} // namespace

// The thread runs the server's loop, so the server must outlive it: stop() joins before it resets
// the Listener. Destroying a thread that is still joinable would end the process.
struct Simulator::Listener {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
};

Simulator::Simulator()
    : router_(stateLock_, random_)
    , cloud_(stateLock_, random_)
    , compressedRelayCommands_{QStringLiteral("filelist")} {
    // The callback accepts a token when the cloud has a session for it. It captures this, so the
    // Simulator must stay at its address while the router can call it.
    router_.acceptsForeignToken = [this](const QString& token) {
        return cloud_.session(token).has_value();
    };
    routerState_ = installRouterCommands(router_, &cloud_);
    installCloudCalls(cloud_, router_);
    installFileCommands(router_);
    installBlockCommands(router_);
    blocks_ = SimBlockService::of(router_);
    installUploadCommands(router_);
    uploads_ = SimUploadService::of(router_);
}

Simulator::~Simulator() {
    // Handler threads use the members through this, so they must be joined before the members are
    // destroyed.
    stop();
}

QString Simulator::caFile() const {
    return caFile_;
}

// Replaces the whole set: the initial "filelist" stays compressed only if it is passed again.
// handleRelay() reads the set under the same lock.
void Simulator::setCompressedRelayCommands(const QSet<QString>& commands) {
    std::lock_guard guard(stateLock_);
    compressedRelayCommands_ = commands;
}

void Simulator::setCompressedHeader(const QByteArray& name, const QByteArray& value) {
    std::lock_guard guard(stateLock_);
    compressedHeader_ = {name, value};
}

// The ports are the ones start() bound, so the list is of use only after start() has succeeded.
// The router's own port is not listed; start() puts it into router_.sysentry and
// router_.fileEntry.
QList<QPair<QString, QString>> Simulator::environment() const {
    return {
        {QStringLiteral("VUZ_DISCOVERY_HOST"), config_.host},
        {QStringLiteral("VUZ_DISCOVERY_PORT"), QString::number(discoveryPort_)},
        {QStringLiteral("VUZ_CLOUD_HOST"), config_.host},
        {QStringLiteral("VUZ_CLOUD_HTTPS_PORT"), QString::number(cloudHttpsPort_)},
        {QStringLiteral("VUZ_CLOUD_HTTP_PORT"), QString::number(cloudHttpPort_)},
        {QStringLiteral("VUZ_FILE_RELAY_PORT"), QString::number(dataPort_)},
        {QStringLiteral("VUZ_EXTRA_CA"), caFile_},
        {QStringLiteral("VUZ_PARTNER_PAGE"), QStringLiteral("https://%1:%2%3")
                                                 .arg(config_.host)
                                                 .arg(cloudHttpsPort_)
                                                 .arg(QLatin1String(SimCloudData::kPartnerPage))},
        {QStringLiteral("VUZ_STORE_LOOKUP"),
         QStringLiteral("http://%1:%2/lookup").arg(config_.host).arg(cloudHttpPort_)},
        {QStringLiteral("VUZ_STORE_LOOKUP_CN"),
         QStringLiteral("http://%1:%2/cn/lookup").arg(config_.host).arg(cloudHttpPort_)},
    };
}

// Stops a running simulator first, so it can be called again with another configuration. On
// failure it returns false with the reason in error_, and listeners already started are shut down.
bool Simulator::start(const SimConfig& config) {
    stop();
    config_ = config;
    error_.clear();
    random_.reseed(config.randomSeed.value_or(QRandomGenerator::system()->generate()));
    {
        std::lock_guard lock(stopMutex_);
        // The stop() above left stopping_ true; unless it is cleared before the listeners run,
        // each wait would end at once as if stopping. Releases left from an earlier run would let
        // the first hold through.
        stopping_ = false;
        releases_ = 0;
    }
    cipher_ = std::make_unique<SimCipher>(config.cipherKeyString, config.cipherIv);

    QString certFolder = config.certFolder;
    if (certFolder.isEmpty()) {
        // The folder is a member because QTemporaryDir deletes it when destroyed, and caFile_ has
        // to stay readable for the client after start() returns.
        tempCertDir_ = std::make_unique<QTemporaryDir>();
        certFolder = tempCertDir_->path();
    }
    TestCa ca;
    if (!ca.generate(certFolder)) {
        error_ = ca.error();
        return false;
    }
    caFile_ = ca.caFile();

    auto make = [](std::unique_ptr<httplib::Server> server) {
        auto listener = std::make_unique<Listener>();
        listener->server = std::move(server);
        return listener;
    };
    discovery_ = make(std::make_unique<httplib::Server>());
    routerHttp_ = make(std::make_unique<httplib::Server>());
    cloudHttps_ =
        make(std::make_unique<httplib::SSLServer>(ca.serverCertFile().toLocal8Bit().constData(),
                                                  ca.serverKeyFile().toLocal8Bit().constData()));
    cloudHttp_ = make(std::make_unique<httplib::Server>());
    data_ = make(std::make_unique<httplib::Server>());

    installRouterRoutes(*discovery_->server, Service::Discovery);
    installRouterRoutes(*routerHttp_->server, Service::RouterLocal);
    installCloudHttpsRoutes(*cloudHttps_->server);
    installCloudHttpRoutes(*cloudHttp_->server);
    installDataRoutes(*data_->server);

    struct Plan {
        Listener* listener;
        int wanted;
        int* port;
    };
    const Plan plans[] = {{discovery_.get(), config.discoveryPort, &discoveryPort_},
                          {routerHttp_.get(), config.routerPort, &routerPort_},
                          {cloudHttps_.get(), config.cloudHttpsPort, &cloudHttpsPort_},
                          {cloudHttp_.get(), config.cloudHttpPort, &cloudHttpPort_},
                          {data_.get(), config.dataPort, &dataPort_}};
    for (const Plan& plan : plans) {
        httplib::Server& server = *plan.listener->server;
        if (!server.is_valid()) {
            error_ = QStringLiteral("a server could not be set up");
            stop();
            return false;
        }
        server.set_keep_alive_max_count(1);
        server.set_read_timeout(5, 0);
        const std::string host = config.host.toStdString();
        // Port 0 asks for any free port, and bind_to_any_port() returns the number chosen. A
        // failure of either call leaves bound below zero, which the check further down catches.
        int bound = -1;
        if (plan.wanted == 0)
            bound = server.bind_to_any_port(host);
        else if (server.bind_to_port(host, plan.wanted))
            bound = plan.wanted;
        if (bound <= 0) {
            error_ = QStringLiteral("cannot listen on %1:%2").arg(config.host).arg(plan.wanted);
            stop();
            return false;
        }
        *plan.port = bound;
        plan.listener->thread = std::thread([&server] { server.listen_after_bind(); });
    }
    // Binding happened above, so connections queue up even before the loops run;
    // still wait for them so that stop() never races a loop that has not begun.
    for (const Plan& plan : plans) {
        while (!plan.listener->server->is_running())
            std::this_thread::yield();
    }

    {
        std::lock_guard guard(stateLock_);
        const QString entry = QStringLiteral("%1:%2").arg(config.host).arg(routerPort_);
        router_.sysentry = entry;
        router_.fileEntry = entry;
        blocks_->lookupAddress = config.host;
    }
    running_ = true;
    return true;
}

// May be called twice or before start(): a listener that does not exist is skipped. The waits must
// be woken first, because a handler held in one would keep its server from ending and the join
// would hang.
void Simulator::stop() {
    {
        std::lock_guard lock(stopMutex_);
        // Set under the mutex the waits use, so a thread between testing its condition and going
        // to sleep cannot miss the wake-up.
        stopping_ = true;
    }
    stopCv_.notify_all();
    for (auto* listener : {&discovery_, &routerHttp_, &cloudHttps_, &cloudHttp_, &data_}) {
        if (!*listener)
            continue;
        (*listener)->server->stop();
        if ((*listener)->thread.joinable())
            (*listener)->thread.join();
        listener->reset();
    }
    running_ = false;
}

// Sleeps for ms and returns true, or returns false as soon as stop() begins. wait_for() gives the
// value of the condition, so a timeout with stopping_ still false comes out as true.
bool Simulator::waitUnlessStopping(int ms) {
    std::unique_lock lock(stopMutex_);
    return !stopCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

// Negative rates become 0, which reserveLink() takes as an unlimited link. Time already reserved
// at the old rate stays reserved.
void Simulator::setLinkBytesPerSecond(qint64 bytesPerSecond) {
    std::lock_guard lock(linkMutex_);
    linkBytesPerSecond_ = std::max<qint64>(0, bytesPerSecond);
}

// Blocks until a release is there, then uses it up, so one releaseHeld() lets one holder go: with
// two waiting and releases_ at 1, the first to wake takes it to 0 and the other sleeps on. False
// means stop() ended the wait.
bool Simulator::waitForRelease() {
    std::unique_lock lock(stopMutex_);
    ++holding_;
    stopCv_.wait(lock, [this] { return stopping_ || releases_ > 0; });
    --holding_;
    if (stopping_)
        return false;
    --releases_;
    return true;
}

// A released holder is counted until it wakes and gets the mutex back, so the number can lag
// briefly behind a release.
int Simulator::heldCount() {
    std::lock_guard lock(stopMutex_);
    return holding_;
}

void Simulator::releaseAllHeld() {
    {
        std::lock_guard lock(stopMutex_);
        // Exactly those waiting now: no release is left over for a later hold.
        releases_ = holding_;
    }
    stopCv_.notify_all();
}

// A release given while nothing is held stays in releases_ and lets the next hold pass at once.
// All waiters are notified because timed waits and link waits share stopCv_; waking just one could
// pick a thread that has no use for the release.
void Simulator::releaseHeld() {
    {
        std::lock_guard lock(stopMutex_);
        ++releases_;
    }
    stopCv_.notify_all();
}

// Books time on the one link that the paced transfers share, without waiting; linkFree_ is the
// moment the bytes booked so far are through. At 1,000,000 bytes a second, 131072 bytes on an idle
// link are due after 131.072 ms, and a second booking of that size made at the same moment after
// 262.144 ms. No value means an unlimited link.
Simulator::LinkTime Simulator::reserveLink(qint64 bytes, const LinkTime& lastDue) {
    std::lock_guard lock(linkMutex_);
    if (linkBytesPerSecond_ <= 0)
        return std::nullopt;
    // Runs with linkMutex_ held. Multiplying before dividing keeps the nanoseconds; the product
    // fits 64 bits up to about 9.2 billion bytes.
    auto carried = [this](qint64 n) {
        return std::chrono::nanoseconds(n * 1000000000LL / linkBytesPerSecond_);
    };
    // An idle link saves nothing up: the bytes go out from now on, or
    // after those already on their way.
    const auto now = std::chrono::steady_clock::now();
    auto start = std::max(now, linkFree_);
    // A stream back for its next piece before the link could have emptied a
    // sender's buffer of one piece kept the link busy all along: the time this
    // process took to wake up and hand the last piece over is its own, not
    // the link's.
    if (lastDue && now - *lastDue <= carried(kStreamPiece))
        start = std::max(*lastDue, linkFree_);
    linkFree_ = start + carried(bytes);
    return linkFree_;
}

// Returns early when stop() begins and does not say so; the caller goes on to write its answer,
// and the join is not delayed by a slow link.
void Simulator::waitForLink(const LinkTime& due) {
    if (!due)
        return;
    std::unique_lock lock(stopMutex_);
    stopCv_.wait_until(lock, *due, [this] { return stopping_; });
}

Simulator::LinkTime Simulator::pace(qint64 bytes, const LinkTime& lastDue) {
    const LinkTime due = reserveLink(bytes, lastDue);
    waitForLink(due);
    return due;
}

void Simulator::writeAnswer(httplib::Response& res, const SimAnswer& answer) {
    if (answer.dropConnection) {
        dropConnection(res);
        return;
    }
    res.status = answer.httpStatus;
    if (answer.stream) {
        // The server calls the provider after the handler has returned and answer is gone. The
        // stream and the state kept between calls are therefore shared pointers captured by value.
        const std::shared_ptr<SimStream> stream = answer.stream;
        auto buffer = std::make_shared<QByteArray>();
        auto stalled = std::make_shared<bool>(false);
        auto lastDue = std::make_shared<LinkTime>();
        res.set_content_provider(
            size_t(stream->length), toStd(answer.contentType),
            [this, stream, buffer, stalled, lastDue](size_t offset, size_t length,
                                                     httplib::DataSink& sink) {
                const qint64 at = qint64(offset);
                // False ends the connection short of the announced length. The offset meets cutAt
                // exactly because pieces are trimmed below: with cutAt at 200000 the pieces are
                // 131072 and 68928 bytes, and the next call stops here.
                if (at == stream->cutAt)
                    return false;
                // A stall happens once per stream. A negative stallMs holds until a release;
                // otherwise it is a time.
                if (at == stream->stallAt && !*stalled) {
                    *stalled = true;
                    const bool goOn = stream->stallMs < 0 ? waitForRelease()
                                                          : waitUnlessStopping(stream->stallMs);
                    if (!goOn)
                        return false;
                }
                qint64 n = std::min<qint64>(qint64(length), kStreamPiece);
                // From trickleAt on, one byte goes out per call, after a wait of trickleMs; a
                // negative trickleAt turns this off.
                if (stream->trickleAt >= 0 && at >= stream->trickleAt) {
                    if (!waitUnlessStopping(stream->trickleMs))
                        return false;
                    n = 1;
                }
                // A piece ends at the nearest mark ahead, so the next call starts on that mark and
                // the tests above see it. Marks already passed or negative change nothing.
                for (qint64 mark : {stream->cutAt, stream->stallAt, stream->trickleAt}) {
                    if (mark > at)
                        n = std::min(n, mark - at);
                }
                if (buffer->size() < n)
                    buffer->resize(n);
                if (!stream->read(at, buffer->data(), n))
                    return false;
                *lastDue = pace(n, *lastDue);
                return sink.write(buffer->constData(), size_t(n));
            });
        return;
    }
    if (answer.isRaw) {
        res.set_content(toStd(answer.raw), toStd(answer.contentType));
        return;
    }
    writeJson(res, answer.json, answer.httpStatus);
}

// Takes whole-file GET and PUT requests and returns false for others, so that the caller goes on
// with its usual handling. These requests are logged but take no scripted fault.
bool Simulator::servePlainFile(Service service, const httplib::Request& req,
                               httplib::Response& res) {
    if ((req.method != "GET" && req.method != "PUT") ||
        str(req.path) != QLatin1String(kPlainFilePath))
        return false;
    // Booked before the file is handled and waited for afterwards, so the time spent on the file
    // counts towards the transfer instead of adding to it. A GET without a body books 0 bytes and
    // waits just for traffic already booked.
    const auto due = reserveLink(qint64(req.body.size()));
    ReceivedRequest r = received(service, req);
    r.command = r.path;
    // The whole file is kept on the disk, not twice more in the log.
    const QByteArray body = std::exchange(r.body, QByteArray());
    log_.add(r);
    SimAnswer answer;
    {
        // The lock covers the file work alone; holding it through waitForLink() would stall other
        // requests for as long as the slow transfer lasts.
        std::lock_guard guard(stateLock_);
        const QString path = r.queryValue(QStringLiteral("path"));
        answer =
            req.method == "GET" ? blocks_->wholeFile(path) : uploads_->putWholeFile(path, body);
    }
    waitForLink(due);
    writeAnswer(res, answer);
    return true;
}

void Simulator::installDataRoutes(httplib::Server& server) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        handleData(req, res);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
}

void Simulator::handleData(const httplib::Request& req, httplib::Response& res) {
    if (servePlainFile(Service::RelayData, req, res))
        return;
    ReceivedRequest r = received(Service::RelayData, req);
    r.command = r.path;
    log_.add(r);
    const auto fault = faults_.take({r.path});
    if (applyFaultBeforeAnswer(fault, res))
        return;
    if (r.path == QLatin1String(BlockPaths::kDataUpload)) {
        const auto due = reserveLink(r.body.size());
        SimAnswer answer;
        if (r.verb != QLatin1String("POST")) {
            answer = SimAnswer::error(QString::fromLatin1(code::kWrongVerb));
            answer.httpStatus = 405;
        } else {
            // Looked up before the guard: cloud_ was built on the same stateLock_, so its calls
            // stay outside the guarded part here.
            const bool live = cloud_.session(r.header(QStringLiteral("access_token"))).has_value();
            std::lock_guard guard(stateLock_);
            answer = uploads_->relayBlock(r.query, r.body, live);
        }
        applyAnswerFault(fault, answer);
        if (holdAnswerOf(fault, res))
            return;
        waitForLink(due);
        writeAnswer(res, answer);
        return;
    }
    if (r.path != QLatin1String(BlockPaths::kDataDownload)) {
        res.status = 404;
        return;
    }
    SimAnswer answer;
    if (r.verb != QLatin1String("GET")) {
        answer = SimAnswer::error(QString::fromLatin1(code::kWrongVerb));
        answer.httpStatus = 405;
    } else {
        const bool live = cloud_.session(r.header(QStringLiteral("access_token"))).has_value();
        std::lock_guard guard(stateLock_);
        answer = blocks_->relayBlock(r.query, live);
    }
    applyAnswerFault(fault, answer);
    writeAnswer(res, answer);
}

// Answers with plain JSON although a request body is opened with the session's key. The ios=1
// query is tested before the session, and a POST whose body does not open or has no resid ends as
// kUndecipherable.
void Simulator::handleLookup(const httplib::Request& req, httplib::Response& res) {
    ReceivedRequest r = received(Service::CloudHttps, req);
    r.command = r.path;
    const QString token = r.header(QStringLiteral("access_token"));
    const auto session = cloud_.session(token);
    const QString key = session ? session->secretKey : QString();
    QVariantMap message;
    if (!r.body.isEmpty()) {
        if (const auto opened = cipher_->open(r.body, key)) {
            r.openedBody = QString::fromUtf8(*opened);
            message = jsonObject(*opened).value_or(QVariantMap()).value("message").toMap();
        }
    }
    log_.add(r);
    const auto fault = faults_.take({r.path});
    if (applyFaultBeforeAnswer(fault, res))
        return;
    SimAnswer answer;
    if (r.queryValue(QStringLiteral("ios")) != QLatin1String("1")) {
        answer = SimAnswer::error(QString::fromLatin1(code::kBadArgument));
    } else if (!session) {
        answer = SimAnswer::error(QString::fromLatin1(code::kSessionEnded));
    } else if (r.verb == QLatin1String("POST")) {
        const QString resid = message.value(QStringLiteral("resid")).toString();
        std::lock_guard guard(stateLock_);
        answer = resid.isEmpty() ? SimAnswer::error(QString::fromLatin1(code::kUndecipherable))
                                 : blocks_->lookup(resid, true);
    } else {
        std::lock_guard guard(stateLock_);
        answer = blocks_->lookup(QString(), false);
    }
    applyAnswerFault(fault, answer);
    writeAnswer(res, answer);
}

// Holds an answer whose work is already done, unlike hold, which waits before the handler runs.
// True means stop() cut the wait short: the dropped connection is set in res and the caller must
// return.
bool Simulator::holdAnswerOf(const std::optional<Fault>& fault, httplib::Response& res) {
    if (!fault || !fault->holdAnswer || waitForRelease())
        return false;
    dropConnection(res);
    return true;
}

// Delay, hold and drop can be combined and act in that order: delayMs 500 with drop breaks the
// connection after half a second. True means res is settled and the caller must return without
// running the command.
bool Simulator::applyFaultBeforeAnswer(const std::optional<Fault>& fault, httplib::Response& res) {
    if (!fault)
        return false;
    if (fault->delayMs > 0 && !waitUnlessStopping(fault->delayMs)) {
        dropConnection(res);
        return true;
    }
    if (fault->hold && !waitForRelease()) {
        dropConnection(res);
        return true;
    }
    if (fault->drop) {
        dropConnection(res);
        return true;
    }
    return false;
}

void Simulator::installRouterRoutes(httplib::Server& server, Service service) {
    // The block upload names a multipart type for a body that is a raw frame;
    // the server would parse (and refuse) it as multipart, so it is told
    // otherwise before the body is read, and the request keeps its own type.
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        if (req.get_header_value("Content-Type").rfind("multipart/form-data", 0) == 0) {
            auto& headers = const_cast<httplib::Request&>(req).headers;
            const std::string type = req.get_header_value("Content-Type");
            headers.erase("Content-Type");
            headers.emplace("Content-Type", "application/octet-stream");
            headers.emplace(kOriginalType, type);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto handler = [this, service](const httplib::Request& req, httplib::Response& res) {
        handleLocal(service, req, res);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
}

void Simulator::installCloudHttpsRoutes(httplib::Server& server) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        const QString path = str(req.path);
        if (path == QLatin1String(SimCloud::kRelayPath))
            handleRelay(req, res);
        else if (path == QLatin1String(BlockPaths::kLookup))
            handleLookup(req, res);
        else if (path.startsWith(QLatin1String("/appmgt/")) ||
                 path.startsWith(QLatin1String("/partner/")))
            handlePlainCloud(req, res, Service::CloudHttps);
        else
            handleAccount(req, res);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
}

void Simulator::installCloudHttpRoutes(httplib::Server& server) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        handlePlainCloud(req, res);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
}

void Simulator::handleLocal(Service service, const httplib::Request& req, httplib::Response& res) {
    if (service == Service::RouterLocal && servePlainFile(service, req, res))
        return;
    ReceivedRequest r = received(service, req);
    log_.add(r);
    const auto fault = faults_.take({r.command, r.path});
    if (applyFaultBeforeAnswer(fault, res))
        return;
    if (service == Service::RouterLocal && r.path == QLatin1String(SimDisk::kStreamPath)) {
        serveStream(r, res);
        return;
    }
    if (service == Service::RouterLocal && r.path.startsWith(QLatin1String("/logo/"))) {
        writeAnswer(res, deviceLogo(r, r.path.mid(6)));
        return;
    }
    const bool knownPath =
        service == Service::Discovery
            ? r.path == QLatin1String("/fcloud/1.0/router")
            : (r.path == kLocalPrefix + "user" || r.path == kLocalPrefix + "router" ||
               r.path == kLocalPrefix + "file");
    if (!knownPath) {
        res.status = 404;
        return;
    }
    const auto due = reserveLink(r.body.size());
    SimCall call = callOf(r);
    call.taskIdHeader = r.header(QStringLiteral("task_id"));
    // An empty body is not unreadable, just without keys. A binary frame fails to parse too and
    // sets the flag, which wireRefusal() overlooks for commands whose rule has rawBody.
    if (!r.body.isEmpty()) {
        const auto body = jsonObject(r.body);
        call.body = body.value_or(QVariantMap());
        call.unreadableBody = !body;
    }
    SimAnswer answer = router_.run(routerServiceFor(service, r.path), call);
    applyAnswerFault(fault, answer);
    if (holdAnswerOf(fault, res))
        return;
    waitForLink(due);
    writeAnswer(res, answer);
}

void Simulator::serveStream(const ReceivedRequest& r, httplib::Response& res) {
    std::pair<QByteArray, QString> file;
    if (r.verb == QLatin1String("GET")) {
        std::lock_guard guard(stateLock_);
        if (const auto disk = SimDisk::of(router_))
            file = disk->streamFile(r.queryValue(QStringLiteral("path")));
    }
    // Null stands for another verb, no disk, or nothing found by streamFile(). An empty but
    // non-null array passes, so a file of length zero can be served.
    if (file.first.isNull()) {
        res.status = 404;
        return;
    }
    res.set_header("Accept-Ranges", "bytes");
    // Given the whole file and 206, the server cuts out the asked range and
    // writes its Content-Range (or refuses a range outside the file).
    res.status = r.header(QStringLiteral("Range")).isEmpty() ? 200 : 206;
    res.set_content(file.first.toStdString(), file.second.toStdString());
}

SimAnswer Simulator::deviceLogo(const ReceivedRequest& r, const QString& name) {
    std::lock_guard guard(stateLock_);
    const auto it = routerState_->deviceLogos.constFind(name);
    if (r.verb != QLatin1String("GET") || it == routerState_->deviceLogos.cend()) {
        SimAnswer missing = SimAnswer::bytes("not found", "text/plain");
        missing.httpStatus = 404;
        return missing;
    }
    return SimAnswer::bytes(*it, "image/png");
}

// Opens the sealed envelope, runs the command in its "message" on the router, and returns the
// router's answer as Base64 in a reply of its own. Errors therefore have two levels: the relay's
// error_code outside and the router's inside "response", where the outer code is "0" even if the
// command failed.
void Simulator::handleRelay(const httplib::Request& req, httplib::Response& res) {
    ReceivedRequest r = received(Service::CloudHttps, req);
    const QString token = r.header(QStringLiteral("access_token"));
    const auto session = cloud_.session(token);
    const QString key = session ? session->secretKey : QString();
    auto sealed = [&](const QVariantMap& map, int status = 200) {
        res.status = status;
        res.set_content(toStd(cipher_->seal(jsonText(map), key)), "text/plain");
    };

    // Opened before logging and fault matching, because the command name is inside the sealed
    // message and not in a header.
    const auto opened = cipher_->open(r.body, key);
    std::optional<QVariantMap> envelope;
    if (opened) {
        r.openedBody = QString::fromUtf8(*opened);
        envelope = jsonObject(*opened);
    }
    const QVariantMap message =
        envelope ? envelope->value(QStringLiteral("message")).toMap() : QVariantMap();
    r.command = message.value(QStringLiteral("method")).toString();
    log_.add(r);

    const auto fault = faults_.take({r.command, r.path});
    if (applyFaultBeforeAnswer(fault, res))
        return;
    // A relay error ends the call before the router acts; the fault's errorCode, applied further
    // down, goes inside "response" after it has acted.
    if (fault && !fault->relayErrorCode.isEmpty()) {
        sealed({{"error_code", fault->relayErrorCode}},
               fault->httpStatus > 0 ? fault->httpStatus : 200);
        return;
    }
    if (r.verb != QLatin1String("POST")) {
        sealed({{"error_code", code::kWrongVerb}}, 405);
        return;
    }
    // Without a session the relay has no key but the built-in one to seal with.
    if (!session) {
        sealed({{"error_code", code::kSessionEnded}});
        return;
    }
    if (!envelope || message.isEmpty()) {
        sealed({{"error_code", code::kUndecipherable}}, 400);
        return;
    }
    if (message.value(QStringLiteral("access_token")).toString() != token) {
        sealed({{"error_code", code::kSessionEnded}});
        return;
    }
    QString boundMac;
    bool online = false;
    bool compressed = false;
    QPair<QByteArray, QByteArray> compressedHeader;
    QString routerMac;
    {
        // Copied together under one lock so that they fit each other; the lock is gone before
        // router_.run().
        std::lock_guard guard(stateLock_);
        boundMac = cloud_.accounts.value(session->account).boundMac;
        online = cloud_.routerOnline;
        compressed = compressedRelayCommands_.contains(r.command);
        compressedHeader = compressedHeader_;
        routerMac = router_.mac;
    }
    if (boundMac.isEmpty()) {
        sealed({{"error_code", code::kNotBound}});
        return;
    }
    // A bound router the simulator has no relay for is, to the cloud, one
    // that is not connected: offline, as the simulated one is when told so.
    if (boundMac != routerMac || !online) {
        sealed({{"error_code", code::kRouterUnreachable}});
        return;
    }

    // The verb stays unset, as wireRefusal() skips that test for relayed calls. The body is the
    // whole message, so it also holds method and access_token.
    SimCall call;
    call.command = r.command;
    call.body = message;
    call.token = token;
    call.relayed = true;
    const auto service = relayedService(r.command);
    SimAnswer answer = service ? router_.run(*service, call)
                               : SimAnswer::error(QString::fromLatin1(code::kUnknownCommand));
    applyAnswerFault(fault, answer);
    if (holdAnswerOf(fault, res))
        return;
    // The router acted, and its answer never reaches the phone.
    if (answer.dropConnection) {
        dropConnection(res);
        return;
    }
    const QByteArray inner = answer.isRaw ? answer.raw : jsonText(answer.json);
    const int status = answer.httpStatus;

    if (compressed) {
        // The JSON is Base64-encoded, compressed and Base64-encoded again. This reply goes out as
        // clear JSON, marked by the configured header, not sealed with the session's key.
        const QByteArray packed = zlibCompress(inner.toBase64()).toBase64();
        res.status = status;
        res.set_header(compressedHeader.first.constData(), compressedHeader.second.constData());
        res.set_content(toStd(jsonText({{"error_code", "0"}, {"response", packed}})), kJsonType);
        return;
    }
    sealed({{"error_code", "0"}, {"response", QString::fromLatin1(inner.toBase64())}}, status);
}

// The command is the path below the account root; a path outside it leaves the command empty and
// gets 404, after the log entry and the fault have had their turn.
void Simulator::handleAccount(const httplib::Request& req, httplib::Response& res) {
    ReceivedRequest r = received(Service::CloudHttps, req);
    const QString root = QString::fromLatin1(SimCloud::kAccountRoot);
    const QString path = r.path.startsWith(root) ? r.path.mid(root.size()) : QString();
    r.command = path;
    // Pre-session calls ignore a token even when one is sent, so their bodies are opened and
    // sealed without a session key.
    const bool preSession = !path.isEmpty() && cloud_.isPreSessionCall(path);
    const QString token = r.header(QStringLiteral("access_token"));
    const auto session = preSession ? std::nullopt : cloud_.session(token);
    const QString key = session ? session->secretKey : QString();
    std::optional<QVariantMap> body;
    if (!r.body.isEmpty()) {
        if (const auto opened = cipher_->open(r.body, key)) {
            r.openedBody = QString::fromUtf8(*opened);
            body = jsonObject(*opened);
        }
    }
    log_.add(r);

    auto sealed = [&](const QVariantMap& map, int status) {
        res.status = status;
        res.set_content(toStd(cipher_->seal(jsonText(map), key)), "text/plain");
    };
    const auto fault = faults_.take({path, r.path});
    if (applyFaultBeforeAnswer(fault, res))
        return;
    if (fault && !fault->relayErrorCode.isEmpty()) {
        sealed({{"error_code", fault->relayErrorCode}},
               fault->httpStatus > 0 ? fault->httpStatus : (preSession ? 400 : 200));
        return;
    }
    if (path.isEmpty()) {
        res.status = 404;
        return;
    }
    SimCall call = callOf(r);
    call.body = body.value_or(QVariantMap());
    // True for a body that does not open as well as for one that opens to something other than a
    // JSON object.
    call.unreadableBody = !r.body.isEmpty() && !body;
    auto answer = cloud_.runAccountCall(path, call);
    if (!answer) {
        res.status = 404;
        return;
    }
    applyAnswerFault(fault, *answer);
    if (answer->isRaw) {
        writeAnswer(res, *answer);
        return;
    }
    sealed(answer->json, answer->httpStatus);
}

void Simulator::handlePlainCloud(const httplib::Request& req, httplib::Response& res,
                                 Service service) {
    ReceivedRequest r = received(service, req);
    r.command = r.path;
    log_.add(r);
    const auto fault = faults_.take({r.path});
    if (applyFaultBeforeAnswer(fault, res))
        return;
    const QString logoRoot = QStringLiteral("/resources/images/logo/");
    if (service == Service::CloudHttp && r.path.startsWith(logoRoot)) {
        writeAnswer(res, deviceLogo(r, r.path.mid(logoRoot.size())));
        return;
    }
    // Each call lives on one of the two listeners only.
    const auto rule = plainRule(r.path);
    // For example, app_list.do has kHttps and gets 404 on the plain listener. A path without a
    // rule is not refused here; runPlainCall() decides.
    if (rule && rule->https != (service == Service::CloudHttps)) {
        res.status = 404;
        return;
    }
    SimCall call = callOf(r);
    call.body = jsonObject(r.body).value_or(QVariantMap());
    auto answer = cloud_.runPlainCall(r.path, call);
    if (!answer) {
        res.status = 404;
        return;
    }
    applyAnswerFault(fault, *answer);
    writeAnswer(res, *answer);
}

} // namespace sim
