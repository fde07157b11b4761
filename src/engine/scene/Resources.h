#pragma once
// Resources by path: templates (builder functions registered by code, such as the art
// library), and text assets (registered texts, or files under the assets folder).
// A path that names nothing gives nothing.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

class GameObject;
class Transform;
class Scene;

class Resources {
public:
    using Builder = std::function<GameObject*(Scene& scene, Transform* parent)>;

    static void registerTemplate(const std::string& path, Builder builder);
    static bool hasTemplate(const std::string& path);
    // A new object built from the template at `path`, or null when there is none.
    static GameObject* instantiate(const std::string& path, Transform* parent = nullptr);
    // Every template path, in natural order ("loot/2" before "loot/10").
    static std::vector<std::string> templatePaths();

    static void registerText(const std::string& path, std::string text);
    // The text at `path`: a registered text, else assets/<path> with the extensions "", ".json",
    // ".txt" tried in turn. Paths that leave the assets folder name nothing.
    static std::optional<std::string> loadText(const std::string& path);
    // An asset file's full path, if it exists.
    static std::optional<std::string> assetPath(const std::string& path);

    // The assets folder: VANTREL_ASSETS from the environment, else "assets" next to the
    // executable, else the source tree's assets. Files missing there are looked up in the
    // build's generated assets and then in the source tree's.
    static const std::string& assetsDir();
    static void setAssetsDir(std::string dir);
    static void clear();
};

}  // namespace vantrel
