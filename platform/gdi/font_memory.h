// What the last full look-up of a font found, kept in a small file of the
// user's between runs. A look-up through fontconfig reads its whole
// configuration and lists every font: milliseconds that the saver would
// spend before it may cover the screen. Remembered, the answer is known to
// hold with a stat of each file it depends on.
//
// The file holds one fact a line, a word and its value:
//   sinkwell font memory 1
//   request <points> <dpi> <normal|bold> <family>
//   environment <NAME>=<value>          one for each variable fontconfig
//                                       reads, <NAME> alone when it is unset
//   watch <stamp> <path>                one for each file and folder that
//                                       fontconfig's answer depends on
//   face <stamp> <index> <weight> <path>
//   family <family>
// A stamp is device:inode:size:mtime:ctime (times in nanoseconds), or "-"
// for a path that does not exist. The memory answers only when the request
// and the environment are the same as when it was written and every stamp
// still holds; anything else, a file that cannot be read or that is not
// exactly in this form included, is no memory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/kernel/file_handles.h"

namespace platform {

struct RememberedFace {
    FontFace face;
    // The face's file, open from the recall on: whoever needs the font later
    // can still read it when the file was removed or replaced meanwhile.
    FileDescriptor file;
    // The whole file as it is now; empty when it cannot be read.
    std::vector<unsigned char> bytes() const;
};

// The face remembered in `memoryFile` for `request`, its file opened; none
// when there is no memory for the request in the environment of now, or
// something it depends on has changed since.
std::optional<RememberedFace> recallFace(const std::string& memoryFile, const FontRequest& request);

// Keeps `face` in `memoryFile` as the answer to `request`, with the stamps
// of `face` and of `watched` as they are now; the file's folder is made
// when missing (for the owner alone) and the file replaced in one step.
// Best effort: a memory that cannot be written is only missing next time.
void rememberFace(const std::string& memoryFile, const FontRequest& request, const FontFace& face,
                  const std::vector<std::string>& watched);

}  // namespace platform
