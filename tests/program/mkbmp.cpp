// Writes every file of bmp_files.h into the folder given, each under its name with
// ".bmp": the seeds of the picture fuzz target.
#include "bmp_files.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkbmp FOLDER\n");
        return 2;
    }
    for (const bmp_files::File &f : bmp_files::all()) {
        const std::string path = std::string(argv[1]) + "/" + f.name + ".bmp";
        std::FILE *out = std::fopen(path.c_str(), "wb");
        if (!out || std::fwrite(f.bytes.data(), 1, f.bytes.size(), out) != f.bytes.size() ||
            std::fclose(out) != 0) {
            std::fprintf(stderr, "mkbmp: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
