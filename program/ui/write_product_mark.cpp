// Writes the product mark as a PNG file, for the desktop icon that is installed with the
// program: write_product_mark FILE SIZE

#include <QString>
#include <cstdio>
#include <cstdlib>

#include "program/ui/product_art.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: write_product_mark FILE SIZE\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size <= 0) {
        std::fprintf(stderr, "write_product_mark: '%s' is not a size in pixels\n", argv[2]);
        return 2;
    }
    if (!orvenda::ui::ProductMark(size).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "write_product_mark: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
