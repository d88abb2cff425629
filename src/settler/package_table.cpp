#include "settler/package_table.h"

#include "common/types.h"

const PackageFile PACKAGE[PACKAGE_FILE_COUNT] = {
    // name                  check copy row bar before after
    {"VELDRIX.EXE", 3, 1, 12, 6, 13, 19},          {"KEYSET.EXE", 5, 2, 12, 8, 13, 19},
    {"WANDEL.EXE", 6, 3, 13, 10, 13, 19},          {"MORVANE.EXE", 1, 4, 14, 14, 13, 17},
    {"FILEWARD.EXE", 2, 5, 15, 17, 13, 16},        {"SETTLER.EXE", 0, 6, 16, 21, 13, 16},
    {CIPHER_PROGRAM_A_NAME, 7, 7, 17, 22, 13, 15}, {CIPHER_PROGRAM_B_NAME, 8, 8, 18, 23, 13, 15},
    {"LOCKON.COM", 9, 9, 19, 24, 14, 17},          {"LOCKOFF.COM", 10, 10, 20, 25, 14, 15},
    {CIPHER_BATCH_NAME, 4, 11, 21, 26, 13, 15},    {"VELDRIX.DOC", 11, 12, 22, 31, 13, 15},
};
