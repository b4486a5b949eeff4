// Whole-file reading and writing, and making the directories of a path.
#include "tools/common/files.h"

#include <cstdio>
#include <filesystem>

void make_dirs(const std::string &path_of_file) {
    std::filesystem::path p(path_of_file);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
}

static bool write_bytes(const std::string &path, const void *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // A full disc may only show when the buffer is flushed on closing.
    return std::fclose(f) == 0 && ok;
}

bool write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    return write_bytes(path, bytes.data(), bytes.size());
}

bool write_file(const std::string &path, const std::string &text) {
    return write_bytes(path, text.data(), text.size());
}

bool read_file(const std::string &path, std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return true;
}
