#include "engine/scene/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "BuildSettings.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Stage.h"

namespace vantrel {
namespace {

std::map<std::string, Resources::Builder>& templates() {
    // kept across resets: templates registered at start-up (Resources::clear empties them)
    static std::map<std::string, Resources::Builder> t;
    return t;
}
std::map<std::string, std::string>& texts() {
    // kept across resets: texts registered at start-up (Resources::clear empties them)
    static std::map<std::string, std::string> t;
    return t;
}
std::string& assetsDirSlot() {
    // kept across resets: the asset folder the app names at start-up
    static std::string dir;
    return dir;
}

bool safeRelative(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    for (auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// "loot/2" before "loot/10": runs of digits compare by their value.
bool naturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::string_view da(a.data() + i, ei - i), db(b.data() + j, ej - j);
            while (da.size() > 1 && da.front() == '0') da.remove_prefix(1);
            while (db.size() > 1 && db.front() == '0') db.remove_prefix(1);
            if (da.size() != db.size()) return da.size() < db.size();
            if (da != db) return da < db;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

}  // namespace

void Resources::registerTemplate(const std::string& path, Builder builder) { templates()[path] = std::move(builder); }
bool Resources::hasTemplate(const std::string& path) { return templates().count(path) > 0; }

GameObject* Resources::instantiate(const std::string& path, Transform* parent) {
    auto it = templates().find(path);
    if (it == templates().end() || !it->second) return nullptr;
    return it->second(Stage::scene(), parent);
}

std::vector<std::string> Resources::templatePaths() {
    std::vector<std::string> out;
    for (auto& [k, v] : templates()) out.push_back(k);
    std::stable_sort(out.begin(), out.end(), naturalLess);
    return out;
}

void Resources::registerText(const std::string& path, std::string text) { texts()[path] = std::move(text); }

std::optional<std::string> Resources::assetPath(const std::string& path) {
    if (!safeRelative(path)) return std::nullopt;
    // The chosen folder first, then files made by the build, then the source tree's own.
    for (const std::string& dir : {assetsDir(), std::string(VANTREL_BUILD_ASSETS), std::string(VANTREL_SOURCE_ASSETS)}) {
        for (const char* ext : {"", ".json", ".txt"}) {
            std::string full = dir + "/" + path + ext;
            std::error_code ec;
            if (std::filesystem::is_regular_file(full, ec)) return full;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(const std::string& path) {
    auto it = texts().find(path);
    if (it != texts().end()) return it->second;
    auto full = assetPath(path);
    if (!full) return std::nullopt;
    return FileSystem::readFile(*full);
}

const std::string& Resources::assetsDir() {
    auto& dir = assetsDirSlot();
    if (!dir.empty()) return dir;
    if (const char* env = std::getenv("VANTREL_ASSETS"); env && *env) {
        dir = env;
        return dir;
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto candidate = exe.parent_path() / "assets";
        if (std::filesystem::is_directory(candidate, ec)) {
            dir = candidate.string();
            return dir;
        }
    }
    dir = VANTREL_SOURCE_ASSETS;
    return dir;
}

void Resources::setAssetsDir(std::string dir) { assetsDirSlot() = std::move(dir); }

void Resources::clear() {
    templates().clear();
    texts().clear();
}

}  // namespace vantrel
