// The editor's recovery file: written through the safe write, read back as a level, removed.
#include "editor/recovery.h"

#include <cstdio>

#include "editor/edit_history.h"
#include "lumenta/lum_paths.h"
#include "lumenta/lum_platform.h"
#include "lumenta/safe_write.h"
#include "world/level_file.h"

bool write_recovery(const LEVEL_SNAPSHOT &level, char *why, std::size_t size)
{
    char real[LUM_PATH_SIZE];
    return lum_safe_write_packed(lum_write_path(RECOVERY_FILE, real, sizeof real), level.bytes,
                                 static_cast<std::size_t>(level.size), why, size);
}

void remove_recovery()
{
    char real[LUM_PATH_SIZE];
    lum_write_path(RECOVERY_FILE, real, sizeof real);
    if (real[0] && lum_file_exists(real))
        std::remove(real);
}

bool read_recovery(LEVEL_DATA *out)
{
    char real[LUM_PATH_SIZE];
    lum_write_path(RECOVERY_FILE, real, sizeof real);
    if (!real[0] || !lum_file_exists(real))
        return false;
    return read_level_file(real, out) == nullptr;
}
