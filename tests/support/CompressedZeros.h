#pragma once

#include <string>

// A gzip stream of count zero bytes: a small body that inflates to a huge one, as a hostile peer
// sends it with "Content-Encoding: gzip". Made once per count and process (it takes a moment).
const std::string& gzipOfZeros(long long count);
