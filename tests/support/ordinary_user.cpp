/*
 * Lets a test run by root start a command without root's rights, first handing over its scratch
 * tree; for other users both steps change nothing.
 */
#include "tests/support/ordinary_user.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace testing_support {

uid_t ordinaryUser() {
    return ::geteuid() == 0 ? nobody : ::geteuid();
}

void giveToOrdinaryUser(const std::string& tree) {
    if (::geteuid() != 0) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree)) {
        // lchown changes a symbolic link itself, so nothing outside the tree changes owner through
        // one.
        if (::lchown(entry.path().c_str(), nobody, nobody) != 0) {
            throw std::runtime_error("cannot give " + entry.path().string() + " to nobody");
        }
    }
    // The iterator above does not visit the top folder.
    if (::lchown(tree.c_str(), nobody, nobody) != 0) throw std::runtime_error("cannot give " + tree + " to nobody");
}

std::vector<std::string> asOrdinaryUser(std::vector<std::string> argv, const TemporaryDirectory& scratch) {
    if (::geteuid() != 0) return argv;
    giveToOrdinaryUser(scratch.path());
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    return argv;
}

}  // namespace testing_support
