// Replay files: the pack and each entry's decoding; an accepted replay encodes and decodes to
// the same bytes again.
#include "tests/fuzz/fuzz_support.h"
#include "play/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start(false);
    std::string path = fuzz_file("run.rpl", data, size);
    static REPLAY run, again;
    static unsigned char bytes[REPLAY_MAX_FILE], bytes_again[REPLAY_MAX_FILE];
    for (const char *name : {static_cast<const char *>(nullptr), "best", "last", "author"}) {
        if (read_replay_file(path.c_str(), name, &run))
            continue;
        long n = encode_replay(run, bytes, sizeof bytes);
        if (n <= 0 || decode_replay(bytes, n, &again))
            std::abort(); // an accepted replay that its own writer cannot store
        long m = encode_replay(again, bytes_again, sizeof bytes_again);
        if (m != n || std::memcmp(bytes, bytes_again, static_cast<std::size_t>(n)) != 0)
            std::abort(); // decode -> encode is not stable
    }
    return 0;
}
