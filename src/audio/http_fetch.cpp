/*
 * Runs one libcurl easy transfer on a thread started by start. Each body chunk is written into the
 * shared ring, and the ring is closed with finish once the transfer stops, carrying the error text
 * when it failed. The ring is also the stop signal: once it is cancelled, both callbacks abort the
 * transfer, and the destructor cancels before it joins.
 */
#include "audio/http_fetch.hpp"

#include <curl/curl.h>

#include <mutex>
#include <optional>

namespace corvalith::audio {
namespace {

constexpr long connect_limit_ms = 5000;
constexpr long low_speed_bytes_per_second = 1;
constexpr long low_speed_seconds = 15;

struct CurlCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

void init_curl_once() {
    static std::once_flag once;
    // curl_global_init must not run concurrently with other libcurl setup, so it runs once for all
    // fetches.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* ring = static_cast<ByteRing*>(user);
    const std::size_t n = size * count;
    // write blocks while the ring is full, which stalls the transfer; returning a count short of n
    // makes libcurl stop with a write error.
    if (!ring->write({reinterpret_cast<const std::uint8_t*>(data), n})) return 0;  // aborts
    return n;
}

// Lets a cancel end a transfer that is still resolving or connecting.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<ByteRing*>(user)->cancelled() ? 1 : 0;
}

std::optional<std::string> perform(CURL* curl) {
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) return std::nullopt;
    if (code == CURLE_HTTP_RETURNED_ERROR) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        return "the server answered " + std::to_string(status);
    }
    if (detail[0] != '\0') return std::string(detail);
    return std::string(curl_easy_strerror(code));
}

}  // namespace

std::unique_ptr<HttpFetch> HttpFetch::start(std::string url, std::shared_ptr<ByteRing> ring) {
    init_curl_once();
    std::unique_ptr<HttpFetch> fetch(new HttpFetch(std::move(url), std::move(ring)));
    // The thread gets a raw pointer; it stays valid because the destructor joins the thread before
    // the object's members are destroyed.
    fetch->worker_ = std::thread([raw = fetch.get()] { raw->run(); });
    return fetch;
}

HttpFetch::HttpFetch(std::string url, std::shared_ptr<ByteRing> ring)
    : url_(std::move(url)), ring_(std::move(ring)) {}

HttpFetch::~HttpFetch() {
    ring_->cancel();
    if (worker_.joinable()) worker_.join();
}

void HttpFetch::run() {
    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    if (!curl) {
        ring_->finish("cannot start an HTTP transfer");
        return;
    }
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
    // Keeps libcurl from using signals for its timeouts, which do not mix with a worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // With this set, a status of 400 or above ends the transfer as CURLE_HTTP_RETURNED_ERROR,
    // which perform turns into the status text.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP09_ALLOWED, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connect_limit_ms);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, low_speed_bytes_per_second);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, low_speed_seconds);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "corvalith/" CORVALITH_VERSION);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, ring_.get());
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, ring_.get());
    ring_->finish(perform(c));
}

}  // namespace corvalith::audio
