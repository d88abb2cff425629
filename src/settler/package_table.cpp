#include "settler/package_table.h"

#include "common/types.h"

const PackageFile PACKAGE[PACKAGE_FILE_COUNT] = {
    // name                  check copy row bar before after
    {VELDRIX_EXE, 3, 1, 12, 6, 13, 19},
    {KEYSET_EXE, 5, 2, 12, 8, 13, 19},
    {WANDEL_EXE, 6, 3, 13, 10, 13, 19},
    {MORVANE_EXE, 1, 4, 14, 14, 13, 17},
    {FILEWARD_EXE, 2, 5, 15, 17, 13, 16},
    {SETTLER_EXE, 0, 6, 16, 21, 13, 16},
    {CIPHER_PROGRAM_A_NAME, 7, 7, 17, 22, 13, 15},
    {CIPHER_PROGRAM_B_NAME, 8, 8, 18, 23, 13, 15},
    {LOCKON_COM, 9, 9, 19, 24, 14, 17},
    {LOCKOFF_COM, 10, 10, 20, 25, 14, 15},
    {CIPHER_BATCH_NAME, 4, 11, 21, 26, 13, 15},
    {MANUAL_DOC, 11, 12, 22, 31, 13, 15},
};
