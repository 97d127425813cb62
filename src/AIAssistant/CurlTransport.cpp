/*
 * Sends HTTP requests through a libcurl that is loaded at run time, either collecting the whole
 * response or handing it on line by line. Both ways fill an Exchange and pass it to perform(),
 * which checks the URL, sets up an easy handle and blocks until the transfer ends. Meanwhile
 * libcurl calls onHeader, onBody and onProgress on the same thread, each getting the Exchange as
 * its context. Flags in the Exchange record why a callback ended the transfer early, so that
 * perform() can tell a deliberate stop from a failure.
 */
#include "AIAssistant/CurlTransport.h"

#include "AIAssistant/LateLibrary.h"
#include "AIAssistant/NetworkPolicy.h"
#include "AIAssistant/TextHelpers.h"
#include "Support/Utf8.h"

#include <curl/curl.h>

#include <memory>
#include <optional>

namespace ravlen {
namespace {

// libcurl's functions, from the library opened on the first request.
struct CurlFunctions {
    decltype(&::curl_global_init) globalInit;
    decltype(&::curl_easy_init) easyInit;
    decltype(&::curl_easy_setopt) easySetopt;
    decltype(&::curl_easy_perform) easyPerform;
    decltype(&::curl_easy_getinfo) easyGetinfo;
    decltype(&::curl_easy_strerror) easyStrerror;
    decltype(&::curl_easy_cleanup) easyCleanup;
    decltype(&::curl_url) url;
    decltype(&::curl_url_set) urlSet;
    decltype(&::curl_url_get) urlGet;
    decltype(&::curl_url_cleanup) urlCleanup;
    decltype(&::curl_slist_append) slistAppend;
    decltype(&::curl_slist_free_all) slistFreeAll;
    decltype(&::curl_free) free;

    // The table starts out all null, so an entry that was never filled in shows up here before
    // anything is called through it.
    bool complete() const {
        return globalInit && easyInit && easySetopt && easyPerform && easyGetinfo && easyStrerror &&
               easyCleanup && url && urlSet && urlGet && urlCleanup && slistAppend && slistFreeAll && free;
    }
};

// Null when libcurl is missing; initialised once otherwise.
const CurlFunctions* curlFunctions() {
    // A static local is initialised once even when several threads arrive together. A failure is
    // kept as well: after a null result no later request tries to load the library again. The
    // table is static because the returned pointer outlives the lambda.
    static const CurlFunctions* const loaded = []() -> const CurlFunctions* {
        static LateLibrary library("libcurl.so.4");
        static CurlFunctions functions{};
        library.load(functions.globalInit, "curl_global_init");
        library.load(functions.easyInit, "curl_easy_init");
        library.load(functions.easySetopt, "curl_easy_setopt");
        library.load(functions.easyPerform, "curl_easy_perform");
        library.load(functions.easyGetinfo, "curl_easy_getinfo");
        library.load(functions.easyStrerror, "curl_easy_strerror");
        library.load(functions.easyCleanup, "curl_easy_cleanup");
        library.load(functions.url, "curl_url");
        library.load(functions.urlSet, "curl_url_set");
        library.load(functions.urlGet, "curl_url_get");
        library.load(functions.urlCleanup, "curl_url_cleanup");
        library.load(functions.slistAppend, "curl_slist_append");
        library.load(functions.slistFreeAll, "curl_slist_free_all");
        library.load(functions.free, "curl_free");
        if (!functions.complete() || functions.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            return nullptr;
        }
        return &functions;
    }();
    return loaded;
}

// The deleters use curlFunctions() without a null check: unique_ptr calls them only for a non-null
// object, and such an object can only have come from a loaded library.
struct EasyDeleter {
    void operator()(CURL* handle) const { curlFunctions()->easyCleanup(handle); }
};
struct UrlDeleter {
    void operator()(CURLU* handle) const { curlFunctions()->urlCleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curlFunctions()->slistFreeAll(list); }
};
struct CurlStringDeleter {
    void operator()(char* text) const { curlFunctions()->free(text); }
};

// What one exchange collects while libcurl runs it.
struct Exchange {
    HTTPHeaders headers;
    std::string body;
    std::stop_token stop;
    // For streaming: the head is handed on once, before the first line.
    const HTTPStreamHandlers* handlers = nullptr;
    CURL* handle = nullptr;
    bool headDelivered = false;
    bool stoppedByReader = false;
    // The bytes after the last line break seen so far; one line may arrive spread over several
    // onBody calls.
    std::string pendingLine;
    // The request's bound on the body, the bytes taken so far and whether the bound cut the body.
    std::optional<std::size_t> maximumBytes;
    // Never exceeds maximumBytes when that is set, so the subtraction in kept() cannot wrap
    // around.
    std::size_t received = 0;
    bool cut = false;

    // The part of `bytes` within the bound; marks the body cut when that is not all of it.
    std::string_view kept(std::string_view bytes) {
        // With a bound of 10 and 8 bytes received, a chunk of 5 is shortened to 2 and the body
        // marked cut. A body of exactly 10 bytes is not cut; it takes an eleventh.
        if (maximumBytes && bytes.size() > *maximumBytes - received) {
            bytes = bytes.substr(0, *maximumBytes - received);
            cut = true;
        }
        received += bytes.size();
        return bytes;
    }

    void deliverHead() {
        if (handlers == nullptr || headDelivered) {
            return;
        }
        headDelivered = true;
        long status = 0;
        curlFunctions()->easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        if (handlers->onHead) {
            handlers->onHead(static_cast<int>(status), headers);
        }
    }

    // Returns false when the reader wants no more. One trailing carriage return is dropped, so
    // CRLF and LF endings look alike to the reader. UTF-8 is repaired on the whole line rather
    // than on each chunk, since a chunk can end in the middle of a character.
    bool deliverLine(std::string line) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (handlers->onLine && !handlers->onLine(utf8::sanitized(line))) {
            stoppedByReader = true;
            return false;
        }
        return true;
    }
};

// libcurl calls this once for each header line, with no terminating null, hence the explicit
// length. Any return value other than the size given would abort the transfer, so lines that are
// skipped still report it in full.
size_t onHeader(char* data, size_t size, size_t count, void* context) {
    auto& exchange = *static_cast<Exchange*>(context);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        exchange.headers.clear(); // an interim response's head is replaced by the final one
        return size * count;
    }
    const auto colon = line.find(':');
    // The blank line that ends the head has no colon and is passed over here.
    if (colon == std::string_view::npos) {
        return size * count;
    }
    const std::string name(line.substr(0, colon));
    const std::string value = text::trimmedSpacesAndTabs(text::trimmedWhiteSpace(line.substr(colon + 1)));
    // Header names are case-insensitive: a repeated field, whatever its spelling, joins the first.
    const std::string lowerName = text::lowercased(name);
    // "Vary: A" followed by "vary: B" leaves one field, Vary, with the value "A, B".
    for (auto& [existing, existingValue] : exchange.headers) {
        if (text::lowercased(existing) == lowerName) {
            existingValue += ", " + value;
            return size * count;
        }
    }
    exchange.headers.emplace(name, value);
    return size * count;
}

// Returning less than it was given makes libcurl stop the transfer: so does a reader that wants no
// more, and a body that reached its bound (a hostile or broken server can send without end).
size_t onBody(char* data, size_t size, size_t count, void* context) {
    auto& exchange = *static_cast<Exchange*>(context);
    const std::size_t given = size * count;
    const std::string_view bytes = exchange.kept(std::string_view(data, given));
    // Without handlers the body is only collected. The bytes within the bound are stored before
    // the 0 stops the transfer, so the caller still gets the beginning of a cut body.
    if (exchange.handlers == nullptr) {
        exchange.body.append(bytes);
        return exchange.cut ? 0 : given;
    }
    exchange.deliverHead();
    exchange.pendingLine.append(bytes);
    std::size_t start = 0;
    // If "da" is pending and "ta: 1\nda" arrives, the reader gets "data: 1" and "da" stays
    // pending. `start` moves past each line delivered, and the text is erased once after the loop
    // instead of being shifted for every line.
    for (std::size_t end = exchange.pendingLine.find('\n'); end != std::string::npos;
         end = exchange.pendingLine.find('\n', start)) {
        if (!exchange.deliverLine(exchange.pendingLine.substr(start, end - start))) {
            return 0;
        }
        start = end + 1;
    }
    exchange.pendingLine.erase(0, start);
    return exchange.cut ? 0 : given;
}

// libcurl calls this repeatedly during a transfer, also while no data arrives, so a stop request
// takes effect even on a silent connection, though not instantly. A non-zero result ends
// easyPerform with CURLE_ABORTED_BY_CALLBACK.
int onProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Exchange*>(context)->stop.stop_requested() ? 1 : 0;
}

std::string describeFailure(CURLcode code, const char* detail) {
    std::string message = curlFunctions()->easyStrerror(code);
    if (detail != nullptr && *detail != '\0') {
        message += ": ";
        message += detail;
    }
    return message;
}

// Runs one exchange. Returns the status code.
Result<long, HTTPError> perform(const HTTPRequest& request, double timeoutSeconds, Exchange& exchange) {
    // Must come first: everything below, the deleters included, calls through this table.
    const CurlFunctions* curl = curlFunctions();
    if (curl == nullptr) {
        return fail(HTTPError{"The HTTP client library (libcurl) could not be loaded."});
    }
    const std::string urlText = request.url.text();
    std::unique_ptr<CURLU, UrlDeleter> url(curl->url());
    if (!url || curl->urlSet(url.get(), CURLUPART_URL, urlText.c_str(), 0) != CURLUE_OK) {
        return fail(HTTPError{"The URL could not be read: " + urlText});
    }
    // libcurl must contact exactly the host our parser reported (and the policy checked).
    char* rawHost = nullptr;
    curl->urlGet(url.get(), CURLUPART_HOST, &rawHost, 0);
    std::unique_ptr<char, CurlStringDeleter> curlHost(rawHost);
    if (!curlHost || text::lowercased(curlHost.get()) != text::lowercased(request.url.hostText())) {
        return fail(HTTPError{"The URL's host could not be read unambiguously: " + urlText});
    }

    std::unique_ptr<CURL, EasyDeleter> handle(curl->easyInit());
    if (!handle) {
        return fail(HTTPError{"The HTTP client could not be started."});
    }
    CURL* easy = handle.get();
    exchange.handle = easy;
    // Zeroed so that describeFailure() can tell an unwritten buffer from a message and leave out
    // the detail.
    char errorDetail[CURL_ERROR_SIZE] = {};
    curl->easySetopt(easy, CURLOPT_ERRORBUFFER, errorDetail);
    // Hands over the parsed URL whose host was just compared, not the text, which would be parsed
    // a second time. `url` is declared before `handle` and is therefore freed after it.
    curl->easySetopt(easy, CURLOPT_CURLU, url.get());
    curl->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect could lead to a host that never went through the comparison above, so a 3xx
    // answer is returned to the caller like any other response.
    curl->easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl->easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to name the host contacted; the option before it only checks the
    // chain of trust.
    curl->easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, which does not work in a program with
    // several threads.
    curl->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(CurlTransport::connectTimeoutSeconds * 1000));
    // Bounds the whole transfer, a stream's reading time included, and not just the wait for an
    // answer. 2.5 seconds becomes 2500; 0 means no limit to libcurl.
    curl->easySetopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
    if (NetworkPolicy::isLoopbackLiteral(request.url.host.value_or(""))) {
        // An empty proxy disables every proxy, the environment's included: local traffic stays local.
        curl->easySetopt(easy, CURLOPT_PROXY, "");
    }

    // A GET that carries a body takes the other branch, since HTTPGET would send none.
    if (request.method == "GET" && request.body.empty()) {
        curl->easySetopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // Setting POSTFIELDS already makes the request a POST; for another method this replaces
        // just the word in the request line, and the body is sent the same way.
        if (request.method != "POST") {
            curl->easySetopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        // The explicit size lets a body contain null bytes. libcurl does not copy the data, so
        // request.body must stay unchanged until easyPerform returns.
        curl->easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl->easySetopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    }
    std::unique_ptr<curl_slist, ListDeleter> headerList;
    auto appendHeader = [&](const std::string& line) {
        // Appending to a list that is not empty returns the same head, which reset() alone would
        // free; ownership is therefore released first.
        curl_slist* appended = curl->slistAppend(headerList.get(), line.c_str());
        if (appended != nullptr) {
            headerList.release();
            headerList.reset(appended);
        }
    };
    // The set of forbidden characters is given with its length, 3, because it contains a null
    // byte. A colon in a name would move the border between name and value: "A:B" with "c" would
    // be read as field A with the value "B: c".
    for (const auto& [name, value] : request.headers) {
        // A line break would let a value (an API key read from the keyring, say) add headers of its own.
        if ((name + value).find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos ||
            name.empty() || name.find(':') != std::string::npos) {
            // The message gives the name only, as the value may be a key.
            return fail(HTTPError{"The request header \"" + name + "\" is not a single line."});
        }
        appendHeader(name + ": " + value);
    }
    // The whole body goes at once; no waiting for a "100 Continue".
    appendHeader("Expect:");
    curl->easySetopt(easy, CURLOPT_HTTPHEADER, headerList.get());

    curl->easySetopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl->easySetopt(easy, CURLOPT_HEADERDATA, &exchange);
    curl->easySetopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl->easySetopt(easy, CURLOPT_WRITEDATA, &exchange);
    curl->easySetopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl->easySetopt(easy, CURLOPT_XFERINFODATA, &exchange);
    // Progress reporting is off by default; without this line onProgress would never run and a
    // stop request would go unnoticed.
    curl->easySetopt(easy, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl->easyPerform(easy);
    // A callback that returns too little shows up as CURLE_WRITE_ERROR. When the reader or the
    // bound caused it, the exchange counts as successful and its status is still read.
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && (exchange.stoppedByReader || exchange.cut))) {
        if (code == CURLE_ABORTED_BY_CALLBACK) {
            return fail(HTTPError{"The request was cancelled."});
        }
        return fail(HTTPError{describeFailure(code, errorDetail)});
    }
    // An HTTP error status is no failure here: a 404 is returned as 404 for the caller to judge.
    long status = 0;
    curl->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

} // namespace

CurlTransport::CurlTransport(double timeout) : timeout_(timeout) {}

Result<HTTPResponse, HTTPError> CurlTransport::send(const HTTPRequest& request, std::stop_token stop) {
    Exchange exchange;
    exchange.stop = stop;
    exchange.maximumBytes = request.maximumResponseBytes;
    auto status = perform(request, timeout_, exchange);
    if (!status) {
        return fail(status.error());
    }
    // A cut body is still a success here, with the flag passed on; streamLines() reports the same
    // case as an error.
    return HTTPResponse{static_cast<int>(*status), std::move(exchange.headers), std::move(exchange.body),
                        exchange.cut};
}

Status<HTTPError> CurlTransport::streamLines(const HTTPRequest& request, const HTTPStreamHandlers& handlers,
                                             std::stop_token stop) {
    Exchange exchange;
    exchange.stop = stop;
    // Only borrowed: the handlers are called from within this function, on the caller's thread.
    exchange.handlers = &handlers;
    exchange.maximumBytes = request.maximumResponseBytes;
    auto status = perform(request, timeout_, exchange);
    if (!status) {
        return fail(status.error());
    }
    exchange.deliverHead();
    if (exchange.cut && !exchange.stoppedByReader) {
        return fail(HTTPError::cut(*exchange.maximumBytes)); // the line the cut went through is not whole
    }
    // A last line without a line break is still pending: "a\nb" delivers "b" here, while "a\n"
    // leaves nothing. After a stop by the reader, pendingLine can still hold lines already
    // delivered, which must not be sent again.
    if (!exchange.stoppedByReader && !exchange.pendingLine.empty()) {
        exchange.deliverLine(std::move(exchange.pendingLine));
    }
    return Ok{};
}

} // namespace ravlen
