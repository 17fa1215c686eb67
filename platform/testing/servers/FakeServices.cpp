/*
 * Runs the fake HTTP services and holds what they share: knobs, tokens and secrets, the log and
 * the gate. The constructor registers the modules' routes, start() runs their servers, and
 * serviceUrls() gives the addresses clients are pointed at, on a command line or in this process.
 * A request typically passes the pre-routing step, then a handler that checks it and asks
 * scenario() which reply to make, then answer(), which logs it and shapes the response. Tests and
 * server threads meet here, so the knobs, secrets and log are guarded by mutex_.
 */
#include "platform/testing/servers/FakeServices.h"
#include "platform/testing/RunCommand.h"

#include "platform/core/Value.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/net/ServiceEndpoints.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>

namespace platform::testing {

namespace {

// RFC 3986 unreserved characters stay; everything else is "%XX" (upper-case hex).
std::string encode(const std::string& text) {
    // The loop takes bytes as unsigned, so c >> 4 stays within 0 to 15: byte C3 gives "%C3", where
    // a negative char would index before the table.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A "%" without two hex digits after it is kept as it stands: "%41" becomes "A", "50%" stays
// "50%". "+" is left alone too, so form text needs its own step first, in parseForm.
std::string decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string base64(const unsigned char* bytes, std::size_t length) {
    // Four characters for every three bytes, rounded up: a 20-byte SHA-1 digest gives 4 * 7 = 28.
    // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator.
    std::string out(4 * ((length + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(length));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// A missing attribute gives "", which is how a part without a file name is told from a file.
std::string attribute(const std::string& header, const std::string& name) {
    const std::string key = name + "=\"";
    const auto at = header.find(key);
    if (at == std::string::npos)
        return {};
    const auto end = header.find('"', at + key.size());
    return header.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

} // namespace

FakeServices::FakeServices() {
    addTwitvid();
    addTwitter();
    addFacebook();
    addRenren();
    addYouTube();
}

void FakeServices::setFacebookToken(std::string token) {
    std::lock_guard lock(mutex_);
    facebookToken_ = std::move(token);
}

void FakeServices::setRenrenToken(std::string token) {
    std::lock_guard lock(mutex_);
    renrenToken_ = std::move(token);
}

// Knobs with a route apply to that route alone; an empty route means the whole module. For other
// paths the reply is "ok" and *status is not touched, so the caller's starting value stands.
std::string FakeServices::scenario(const std::string& module, const std::string& path, int* status) const {
    const Knobs k = knobs(module);
    if (!k.route.empty() && k.route != path)
        return "ok";
    if (status)
        *status = k.status;
    return k.reply;
}

std::vector<std::pair<std::string, std::string>> FakeServices::parseForm(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t start = 0; start < text.size();) {
        // For the last pair find gives npos, which min turns into the text's end; start then moves
        // past it and the loop stops.
        const auto amp = std::min(text.find('&', start), text.size());
        std::string pair = text.substr(start, amp - start);
        // Must come before decoding, or a real plus sent as "%2B" would turn into a space:
        // "a=1+2%2B&b" gives a = "1 2+" and b = "".
        std::ranges::replace(pair, '+', ' ');
        const auto eq = pair.find('=');
        if (!pair.empty())
            pairs.emplace_back(decode(pair.substr(0, eq)), eq == std::string::npos ? "" : decode(pair.substr(eq + 1)));
        start = amp + 1;
    }
    return pairs;
}

// The servers stop before any member is destroyed, as their handlers use the lock, the gate and
// the log.
FakeServices::~FakeServices() { stop(); }

namespace {
// Carries the real type from the pre-routing step to contentType().
constexpr const char* kOwnContentType = "X-Fake-Content-Type";
}

// The returned reference stays good because the Module sits on the heap and modules_ owns it from
// here on; callers add their routes through it.
FakeServices::Module& FakeServices::addModule(const std::string& name, std::vector<std::string> services) {
    auto module = std::make_unique<Module>();
    module->services = std::move(services);
    // One request per connection: a client's kept-alive connection must never hold a stop.
    module->server.server().set_keep_alive_max_count(1);
    // cpp-httplib parses multipart bodies itself and hands no raw bytes on; the fakes parse them
    // with their own code, so the type is renamed before the body is read and kept aside.
    module->server.server().set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
        // The hook receives the request as const, yet httplib goes on using the same object, so
        // changing it here is what makes the new type count.
        auto& request = const_cast<httplib::Request&>(req);
        const std::string type = request.get_header_value("Content-Type");
        if (type.starts_with("multipart/")) {
            request.headers.erase("Content-Type");
            request.headers.emplace("Content-Type", "application/octet-stream");
            request.headers.emplace(kOwnContentType, type);
        }
        // Unhandled lets the request go on to its route; Handled would end it here.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto& added = *module;
    modules_[name] = std::move(module);
    return added;
}

// Handlers should ask this and not the request itself, whose own header no longer holds the
// multipart boundary.
std::string FakeServices::contentType(const httplib::Request& req) {
    return req.has_header(kOwnContentType) ? req.get_header_value(kOwnContentType) : req.get_header_value("Content-Type");
}

// The body comes in pieces, and returning true asks for the next one.
std::string FakeServices::rawBody(const httplib::ContentReader& reader) {
    std::string body;
    reader([&](const char* data, std::size_t length) {
        body.append(data, length);
        return true;
    });
    return body;
}

// The first failure ends the loop with the earlier servers still running; stop() or the destructor
// ends those.
bool FakeServices::start() {
    for (auto& [name, module] : modules_)
        if (!module->server.start())
            return false;
    return true;
}

// The gate opens first, so that handlers waiting at it can return before their servers are
// stopped.
void FakeServices::stop() {
    gate_.open();
    for (auto& [name, module] : modules_)
        module->server.stop();
}

std::map<std::string, std::string> FakeServices::serviceUrls() const {
    std::map<std::string, std::string> urls;
    for (const auto& [name, module] : modules_)
        for (const auto& service : module->services)
            urls[service] = module->server.url("");
    return urls;
}

// Each option starts with a space, so the result can be appended straight to a command line.
std::string FakeServices::programServiceOptions() const {
    std::string options;
    for (const auto& [service, url] : serviceUrls())
        options += " --service " + quoted(service + "=" + url);
    return options;
}

void FakeServices::installEndpoints() const {
    for (const auto& [service, url] : serviceUrls())
        ServiceEndpoints::set(service, url);
}

// Replaces all of the module's knobs and does not merge them with the earlier ones.
void FakeServices::setKnobs(const std::string& module, Knobs knobs) {
    std::lock_guard lock(mutex_);
    knobs_[module] = std::move(knobs);
}

// Gives a copy, and plain defaults for a module that was never set. scenario() and answer() each
// take their own copy, so set the knobs before sending the request they are meant for.
FakeServices::Knobs FakeServices::knobs(const std::string& module) const {
    std::lock_guard lock(mutex_);
    const auto it = knobs_.find(module);
    return it == knobs_.end() ? Knobs{} : it->second;
}

void FakeServices::setTwitterSecrets(std::string consumerKey, std::string consumerSecret,
                                     std::map<std::string, std::string> tokenSecrets) {
    // The three change under one lock, and checkOAuth reads them under one lock, so it never pairs
    // a new key with old secrets.
    std::lock_guard lock(mutex_);
    consumerKey_ = std::move(consumerKey);
    consumerSecret_ = std::move(consumerSecret);
    tokenSecrets_ = std::move(tokenSecrets);
}

std::vector<FakeServices::LogEntry> FakeServices::log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<FakeServices::LogEntry> FakeServices::log(const std::string& service) const {
    std::vector<LogEntry> out;
    // log() locks and returns a copy, so this loop needs no lock.
    for (auto& entry : log())
        if (entry.service == service)
            out.push_back(entry);
    return out;
}

void FakeServices::setLogListener(std::function<void(const LogEntry&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

// The hashes of text fields are not part of the line, only those of files.
std::string FakeServices::logLine(const LogEntry& entry) {
    Array files, checks;
    for (const auto& f : entry.fileSha1s)
        files.push_back(Value(f));
    for (const auto& c : entry.checks)
        checks.push_back(Value(c));
    Dictionary line{{"service", entry.service},
                    {"method", entry.method},
                    {"path", entry.path},
                    {"status", static_cast<std::int64_t>(entry.status)},
                    {"requestBytes", static_cast<std::int64_t>(entry.requestBytes)},
                    {"responseBytes", static_cast<std::int64_t>(entry.responseBytes)},
                    {"files", std::move(files)},
                    {"checks", std::move(checks)}};
    return Json::serialize(Value(std::move(line)));
}

std::string FakeServices::sha1Hex(const std::string& bytes) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : digest) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// Strict on purpose of comparison: the body must start with the delimiter and each part must run
// up to another one, otherwise the result is nullopt and not a partial list.
std::optional<std::vector<FakeServices::Part>> FakeServices::parseMultipart(const std::string& contentType,
                                                                           const std::string& body) {
    const auto at = contentType.find("boundary=");
    if (!contentType.starts_with("multipart/form-data") || at == std::string::npos)
        return std::nullopt;
    // Takes everything after "boundary=" (9 characters), so the boundary has to be the header's
    // last parameter.
    std::string boundary = contentType.substr(at + 9);
    if (boundary.size() >= 2 && boundary.front() == '"')
        boundary = boundary.substr(1, boundary.size() - 2);
    const std::string delimiter = "--" + boundary;
    std::vector<Part> parts;
    std::size_t pos = body.find(delimiter);
    if (pos != 0)
        return std::nullopt;
    while (true) {
        // At the top of each pass pos is at the start of a delimiter. What follows it decides:
        // "--" ends the body, a line break opens a part.
        pos += delimiter.size();
        if (body.compare(pos, 2, "--") == 0)
            return parts; // the closing delimiter
        if (body.compare(pos, 2, "\r\n") != 0)
            return std::nullopt;
        pos += 2;
        const auto headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string::npos)
            return std::nullopt;
        const std::string headers = body.substr(pos, headersEnd - pos);
        // The line break before a delimiter belongs to the delimiter, so it is searched for as
        // well and stays out of the part's body. Line breaks inside a file are kept.
        const auto next = body.find("\r\n" + delimiter, headersEnd + 4);
        if (next == std::string::npos)
            return std::nullopt;
        Part part;
        part.name = attribute(headers, "name");
        part.fileName = attribute(headers, "filename");
        // 14 is the length of "Content-Type: ". If this is the last header, find gives npos, the
        // count is still huge, and substr stops at the end.
        if (const auto ct = headers.find("Content-Type: "); ct != std::string::npos)
            part.contentType = headers.substr(ct + 14, headers.find("\r\n", ct) - ct - 14);
        part.body = body.substr(headersEnd + 4, next - headersEnd - 4);
        parts.push_back(std::move(part));
        // Skips the line break only, which puts pos on the delimiter's "--" as the next pass
        // expects.
        pos = next + 2;
    }
}

// Rebuilds the HMAC-SHA1 signature of OAuth 1.0 and returns "ok" or the first reason to refuse.
// The method is fixed to GET and only the header's fields are signed, so url must be the exact
// address the client signed.
std::string FakeServices::checkOAuth(const std::string& authorization, const std::string& url) const {
    if (!authorization.starts_with("OAuth "))
        return "no OAuth header";
    std::map<std::string, std::string> fields;
    std::string rest = authorization.substr(6);
    for (std::size_t start = 0; start < rest.size();) {
        auto comma = rest.find(',', start);
        if (comma == std::string::npos)
            comma = rest.size();
        std::string item = rest.substr(start, comma - start);
        item.erase(0, item.find_first_not_of(' '));
        const auto eq = item.find('=');
        // Takes only items of the form name="value". The size test makes room for both quotes:
        // x="" has 4 characters with eq at 1 and gives an empty value, while x=" has 3 and is
        // passed over.
        if (eq != std::string::npos && item.size() >= eq + 3 && item[eq + 1] == '"' && item.back() == '"')
            fields[item.substr(0, eq)] = decode(item.substr(eq + 2, item.size() - eq - 3));
        start = comma + 1;
    }
    std::string consumerKey, consumerSecret, tokenSecret;
    {
        // The secrets are copied out, so the hashing below runs without the lock.
        std::lock_guard lock(mutex_);
        consumerKey = consumerKey_;
        consumerSecret = consumerSecret_;
        const auto token = tokenSecrets_.find(fields["oauth_token"]);
        if (token == tokenSecrets_.end())
            return "unknown token";
        tokenSecret = token->second;
    }
    if (fields["oauth_consumer_key"] != consumerKey)
        return "unknown consumer";
    if (fields["oauth_signature_method"] != "HMAC-SHA1" || fields["oauth_version"] != "1.0")
        return "bad method";
    // The map is ordered by the raw names, while OAuth orders the encoded ones, hence the sort
    // after encoding. The signature itself cannot be part of what it signs.
    std::vector<std::string> pairs;
    for (const auto& [k, v] : fields)
        if (k != "oauth_signature")
            pairs.push_back(encode(k) + "=" + encode(v));
    std::ranges::sort(pairs);
    std::string normalized;
    for (const auto& p : pairs)
        normalized += (normalized.empty() ? "" : "&") + p;
    // The pairs are encoded a second time here, as the standard asks: "=" becomes "%3D", and a
    // "%2F" inside a value becomes "%252F".
    const std::string text = "GET&" + encode(url) + "&" + encode(normalized);
    const std::string key = encode(consumerSecret) + "&" + encode(tokenSecret);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), digest, &length);
    // The header's value was percent-decoded above, so it compares directly with plain base64.
    return base64(digest, length) == fields["oauth_signature"] ? "ok" : "bad signature";
}

void FakeServices::answer(const std::string& module, LogEntry entry, int status, const std::string& body,
                          const std::string& contentType, httplib::Response& res) {
    // The same route rule as in scenario(): knobs meant for another path fall back to defaults, so
    // this request is not held, dropped or slowed.
    Knobs k = knobs(module);
    if (!k.route.empty() && k.route != entry.path)
        k = Knobs{};
    // Counted before the gate, so a test can tell that a held request has arrived, though log()
    // shows it only after the gate opens. The empty task gives the main run loop something to run,
    // so a test turning that loop gets to look at the count again.
    ++arrivals_;
    RunLoop::main().post([] {});
    if (k.gated)
        gate_.wait();
    entry.status = status;
    // The full size, even when the connection is dropped before any of it is sent.
    entry.responseBytes = body.size();
    {
        std::function<void(const LogEntry&)> listener;
        {
            std::lock_guard lock(mutex_);
            log_.push_back(entry);
            // Copied so that it is called without the lock; a listener may then call log() or
            // setKnobs() itself.
            listener = listener_;
        }
        if (listener)
            listener(entry);
    }
    res.status = status;
    if (!k.dropConnection && !k.slowBody) {
        res.set_content(body, contentType);
        return;
    }
    // The full length is announced; the connection closes (drop) or stalls at the gate (slow).
    const std::size_t limit = k.dropConnection ? 0 : body.size() / 2;
    // A drop has limit 0 and no gate, so the first call fails and no body byte is sent. A slow
    // body of 10 bytes has limit 5: bytes 0 to 4 go out, the rest waits. With both knobs on, the
    // whole body waits at the gate.
    HttpGate* gate = k.slowBody ? &gate_ : nullptr;
    // httplib calls the provider after this method has returned, so the body is captured by value.
    // It is called again with a growing offset until the announced size has been sent or it
    // returns false.
    res.set_content_provider(body.size(), contentType,
                             [body, limit, gate](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 if (offset >= limit) {
                                     if (!gate)
                                         return false;
                                     gate->wait();
                                     sink.write(body.data() + offset, std::min(length, body.size() - offset));
                                     return true;
                                 }
                                 sink.write(body.data() + offset, std::min(length, limit - offset));
                                 return true;
                             });
}

} // namespace platform::testing
