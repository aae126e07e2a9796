/*
 * Looks up the framework's texts through a lookup function installed at run time, falls back to
 * the English given at the call, and fills numbered placeholders in one left-to-right pass. The
 * lookup pointer is atomic, so installing one and reading texts need no lock. ErrorText maps a few
 * errno values to language keys and passes the C library's message as their English.
 */
#include "platform/core/FrameworkText.h"

#include <cerrno>
#include <cstring>
#include <atomic>

namespace platform {
namespace {

// Null until SetFrameworkTextLookup installs a function; FrameworkText then uses the English text.
std::atomic<TextLookup> g_lookup{nullptr};

// Several errors may share one key: EPERM reads as EACCES, EDQUOT as ENOSPC.
struct ErrorKey {
    int error;
    const char* key;
};

// The errors a user meets when opening, saving or printing a file; the rest are rare enough
// for the C library's English.
constexpr ErrorKey kErrorKeys[] = {
    {ENOENT, "IDS_ERRNO_ENOENT"}, {EACCES, "IDS_ERRNO_EACCES"}, {EPERM, "IDS_ERRNO_EACCES"},
    {EISDIR, "IDS_ERRNO_EISDIR"}, {ENOTDIR, "IDS_ERRNO_ENOTDIR"}, {ENOSPC, "IDS_ERRNO_ENOSPC"},
    {EDQUOT, "IDS_ERRNO_ENOSPC"}, {EROFS, "IDS_ERRNO_EROFS"},     {EIO, "IDS_ERRNO_EIO"},
};

}  // namespace

TextLookup SetFrameworkTextLookup(TextLookup lookup) { return g_lookup.exchange(lookup); }

std::string FrameworkText(const std::string& key, const std::string& english,
                          std::initializer_list<std::string> args) {
    std::string text;
    if (const TextLookup lookup = g_lookup.load()) text = lookup(key);
    if (text.empty()) text = english;

    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only one digit follows the percent sign, so "%10" is "%1" then "0". A "%" with no digit
        // after it, or with an index past args, is copied as it stands.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(text[i + 1] - '1');
            if (index < args.size()) {
                out += *(args.begin() + index);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string ErrorText(int error) {
    const std::string system = std::strerror(error);
    // First match wins; the strerror text serves as the English, so an untranslated key still
    // shows the system's message.
    for (const ErrorKey& entry : kErrorKeys)
        if (entry.error == error) return FrameworkText(entry.key, system);
    return system;
}

}  // namespace platform
