// Opening a regular file for reading on POSIX, whatever happens to its name meanwhile.
#pragma once

#include <sys/stat.h>

#include <string>

namespace platform::posix {

// Opens path read-only when it is a regular file or a link (or chain of links) to one; -1
// otherwise, with errno set. Nothing else is ever opened, so no device's driver runs and no
// writer waiting on a pipe is woken, even when another process switches the name between a
// file and a link to a device while this runs: the name is looked up once (O_PATH, which opens
// nothing), that inode's type is checked, and the very same inode is opened through
// /proc/self/fd. Where /proc is not mounted, the links are followed one by one, and only the
// inode checked is opened, with O_NOFOLLOW, so a link is never opened through unchecked.
// info receives the file's status as it was opened.
int OpenRegularFile(const std::string& path, struct stat& info);

}  // namespace platform::posix
