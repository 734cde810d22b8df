// The web service's request heads: any bytes from a client give a parsed head within the limits,
// a request for more bytes, or a refusal, never a crash; a parsed head never claims more than it read.
#include "HttpServer.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void check(const QByteArray &bytes, const HttpLimits &limits)
{
    HttpRequest request;
    qsizetype headLength = 0;
    if (parseRequestHead(bytes, limits, &request, &headLength) != HeadParse::Complete)
        return;
    if (headLength <= 0 || headLength > bytes.size() || request.contentLength < 0
        || request.contentLength > limits.maxBodyBytes || request.method.isEmpty() || !request.target.startsWith('/')
        || request.headers.size() > limits.maxHeaderCount)
        std::abort();
    request.path();
    request.query();
    request.header("content-length");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    HttpLimits limits;
    check(bytes, limits);
    // Heads arrive in pieces: the first half alone must be read as consistently.
    check(bytes.left(bytes.size() / 2), limits);
    // Tight limits reach the refusals with short inputs.
    limits.maxHeadBytes = 64;
    limits.maxHeaderCount = 3;
    limits.maxBodyBytes = 10;
    check(bytes, limits);
    return 0;
}
