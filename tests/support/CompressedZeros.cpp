/*
 * Deflates one reused block of zeros piece by piece into a string kept in a static map, so the
 * full input never sits in memory and the returned reference stays valid as other counts are
 * added.
 */
#include "CompressedZeros.h"

#include <zlib.h>

#include <map>
#include <mutex>
#include <vector>

const std::string& gzipOfZeros(long long count)
{
    static std::mutex lock;
    static std::map<long long, std::string> made;
    std::lock_guard<std::mutex> guard(lock);
    std::string& out = made[count];
    if (!out.empty())
        return out;
    z_stream stream{};
    // 16 + 15 window bits: a gzip header and trailer around the deflate data.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return out;
    std::vector<unsigned char> zeros(1 << 20, 0);
    std::vector<unsigned char> buffer(1 << 16);
    long long left = count;
    int flush = Z_NO_FLUSH;
    do {
        const long long take = left < (long long)zeros.size() ? left : (long long)zeros.size();
        left -= take;
        // A count of 2.5 MiB goes in as 1, 1 and 0.5 MiB, and only the last piece carries
        // Z_FINISH.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = zeros.data();
        stream.avail_in = uInt(take);
        // A full buffer may leave output pending, so deflate runs again until it has room to
        // spare.
        do {
            stream.next_out = buffer.data();
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}
