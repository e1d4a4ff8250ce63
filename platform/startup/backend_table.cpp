/*
 * Holds the ordered list of backends and searches it by backend name or by option. Both searches
 * go through the table in order and give the first match or null, while backendNames works on a
 * sorted copy, so the order of trying stays as it is.
 */
#include "platform/startup/backend_table.h"

#include <algorithm>

namespace platform {

const std::vector<const BackendEntry*>& backendTable() {
    static const std::vector<const BackendEntry*> table = {&x11BackendEntry(), &waylandBackendEntry(),
                                                           &headlessBackendEntry(), &hackBackendEntry()};
    return table;
}

const BackendEntry* findBackend(const std::string& name) {
    for (const BackendEntry* entry : backendTable()) {
        if (name == entry->name) return entry;
    }
    return nullptr;
}

const BackendEntry* backendOfOption(const std::string& option) {
    for (const BackendEntry* entry : backendTable()) {
        for (const OptionInfo& own : entry->options) {
            if (own.name == option) return entry;
        }
    }
    return nullptr;
}

std::string backendNames(const std::string& between, const std::string& beforeLast) {
    std::vector<std::string> names;
    for (const BackendEntry* entry : backendTable()) names.push_back(entry->name);
    std::sort(names.begin(), names.end());
    std::string joined;
    for (size_t i = 0; i < names.size(); ++i) {
        // With "|" and " or ", the names a, b, c become "a|b or c"; a single name gets neither
        // joiner.
        if (i > 0) joined += i + 1 == names.size() ? beforeLast : between;
        joined += names[i];
    }
    return joined;
}

}  // namespace platform
