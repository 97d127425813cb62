// libFuzzer target over the assistant's URL parser and the network policy's loopback test. Any URL
// that the parser reads and the policy takes for this machine must be one libcurl (which is handed
// the URL rebuilt from the parsed parts) also reads, with a host that is this machine's loopback
// address too, and the same one when the policy saw an address literal. Nothing touches the network.

#include "AIAssistant/NetworkPolicy.h"
#include "AIAssistant/Url.h"
#include "common/FuzzCheck.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>

using namespace ravlen;

namespace {

struct CurlUrlDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

// libcurl's reading of the URL's host, as it would connect to it.
std::optional<std::string> curlHost(const std::string& text) {
    std::unique_ptr<CURLU, CurlUrlDeleter> url(curl_url());
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    char* host = nullptr;
    if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || host == nullptr) {
        return std::nullopt;
    }
    std::string result(host);
    curl_free(host);
    return result;
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

std::string withoutBrackets(const std::string& host) {
    return host.size() >= 2 && host.front() == '[' && host.back() == ']' ? host.substr(1, host.size() - 2)
                                                                         : host;
}

// The address a literal host stands for, in one spelling; nothing for a name.
std::optional<std::string> addressOf(const std::string& host) {
    const std::string bare = withoutBrackets(host);
    std::array<unsigned char, 16> bytes{};
    char buffer[INET6_ADDRSTRLEN] = {};
    if (::inet_pton(AF_INET, bare.c_str(), bytes.data()) == 1) {
        return std::string(::inet_ntop(AF_INET, bytes.data(), buffer, sizeof buffer));
    }
    if (::inet_pton(AF_INET6, bare.c_str(), bytes.data()) == 1) {
        return std::string(::inet_ntop(AF_INET6, bytes.data(), buffer, sizeof buffer));
    }
    return std::nullopt;
}

// The address the policy takes a literal host for: four dot-separated decimal numbers (leading
// zeros and all) or an IPv6 address; nothing for a name.
std::optional<std::string> policyAddress(const std::string& host) {
    const std::string bare = withoutBrackets(host);
    std::string spelled;
    int pieces = 0;
    for (const std::string_view piece : fuzz::split(bare, '.')) {
        if (piece.empty() || piece.size() > 3 || !std::all_of(piece.begin(), piece.end(), ::isdigit)) {
            return addressOf(host);
        }
        spelled += (pieces++ ? "." : "") + std::to_string(std::stoi(std::string(piece)));
    }
    return pieces == 4 ? addressOf(spelled) : addressOf(host);
}

bool curlSeesLoopback(const std::string& host) {
    if (lowercased(host) == "localhost") {
        return true;
    }
    const auto address = addressOf(host);
    return address && (address->starts_with("127.") || *address == "::1");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    FUZZ_CHECK(initialised, "libcurl starts");
    const std::string_view text = fuzz::text(data, size);

    // The literal test on its own, for any host text.
    const std::string rawHost(text.substr(0, std::min<std::size_t>(text.size(), 64)));
    (void)NetworkPolicy::isLoopbackLiteral(rawHost);

    const std::optional<Url> url = Url::parse(text);
    if (!url) {
        return 0;
    }
    FUZZ_CHECK(Url::parse(url->text()) == url, "a rebuilt URL reads back the same");
    const NetworkPolicy localOnly{true, false};
    if (!localOnly.validate(*url)) {
        return 0;
    }
    const auto seen = curlHost(url->text());
    FUZZ_CHECK(seen.has_value(), "libcurl reads a URL the policy accepts as local");
    FUZZ_CHECK(curlSeesLoopback(*seen), "libcurl's host is loopback too");
    if (const auto ours = policyAddress(*url->host)) {
        FUZZ_CHECK(addressOf(*seen) == ours, "libcurl's address is the policy's");
    }
    return 0;
}
