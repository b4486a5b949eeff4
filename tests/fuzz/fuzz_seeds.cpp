// Seeds for the fuzz targets: Allegro's packing and unpacking of a file, so the stream and
// record targets start from what the shipped levels really hold.
#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "pack") && std::strcmp(argv[1], "unpack"))) {
        std::fprintf(stderr, "usage: fuzz_seed_tool pack|unpack IN OUT\n");
        return 64;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    bool pack = !std::strcmp(argv[1], "pack");
    PACKFILE *in = pack_fopen(argv[2], pack ? "r" : "rp");
    PACKFILE *out = pack_fopen(argv[3], pack ? "wp" : "w");
    if (!in || !out)
        return 1;
    int c;
    while ((c = pack_getc(in)) != EOF)
        pack_putc(c, out);
    pack_fclose(in);
    return pack_fclose(out) == 0 ? 0 : 1;
}
