#pragma once

#include <cassert>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace wakeline {

class WorkerPool;

// Assets (textures, sprites, materials, sounds, meshes, animation graphs) by their path under the
// content folder, each loaded once and shared. Modules add a loader per asset type; loaders throw
// ContentError for bad files.
class AssetDatabase {
  public:
    template <class A>
    using TypedLoader =
        std::function<std::shared_ptr<A>(const std::filesystem::path& file, AssetDatabase&)>;

    explicit AssetDatabase(std::filesystem::path contentRoot);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The file of a content path. Absolute paths and paths that climb out of the content folder
    // are refused (ContentError), so content can only name content.
    std::filesystem::path resolve(std::string_view contentPath) const;

    template <class A>
    void addLoader(TypedLoader<A> loader) {
        loaders_[std::type_index(typeid(A))] = [loader = std::move(loader)](
                                                   const std::filesystem::path& file,
                                                   AssetDatabase& assets) -> std::shared_ptr<void> {
            return loader(file, assets);
        };
    }
    bool hasLoader(std::type_index type) const { return loaders_.count(type) > 0; }
    // Marks A's loader as one that reads only its own file (and root()), so the files of that
    // extension (with its dot: ".png"; under that folder, when one is given) a content file
    // names can be decoded on worker threads before they are asked for. The asset, or the error,
    // is handed over when load() asks, as if it were loaded then.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool decodesAhead = false;
#else
    static constexpr bool decodesAhead = true;
#endif
    template <class A>
    void decodeAheadFiles(std::string extension, std::string folder = {}) {
        assert(extension.size() > 1 && extension.front() == '.' && "an extension with its dot");
        aheadTypes_.push_back(
            {std::move(extension), std::move(folder), std::type_index(typeid(A))});
    }
    // Starts decoding, on worker threads, every file of a decode-ahead extension that a string in
    // a content file's text names and that is not loaded yet. Paths that are not content paths
    // are left for load() to refuse. Without threads (the web build) this does nothing.
    void decodeAhead(std::string_view documentText);

    template <class A>
    std::shared_ptr<A> load(std::string_view contentPath) {
        return std::static_pointer_cast<A>(load(std::type_index(typeid(A)), contentPath));
    }
    std::shared_ptr<void> load(std::type_index type, std::string_view contentPath);

    // Registers an asset made in code under a name, so content and reports can refer to it.
    void add(std::type_index type, std::string contentPath, std::shared_ptr<void> asset);
    // The content path an asset was loaded from, or "" for one made in code.
    std::string pathOf(const void* asset) const;
    std::size_t loadedCount() const {
        return cache_.size();
    }

  private:
    struct Key {
        std::type_index type;
        std::string path;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return key.type.hash_code() ^ std::hash<std::string>()(key.path);
        }
    };

    std::filesystem::path root_;
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(
                                            const std::filesystem::path&, AssetDatabase&)>>
        loaders_;
    std::unordered_map<Key, std::shared_ptr<void>, KeyHash> cache_;
    std::unordered_map<const void*, std::string> paths_;

    struct AheadJob;
    struct AheadType {
        std::string extension;
        std::string folder;
        std::type_index type;
    };
    void collectAhead(std::string_view documentText, std::vector<std::shared_ptr<AheadJob>>& jobs);
    void addAheadJob(std::type_index type, std::string_view contentPath,
                     std::vector<std::shared_ptr<AheadJob>>& jobs);
    std::vector<AheadType> aheadTypes_;
    std::unordered_map<Key, std::shared_ptr<AheadJob>, KeyHash> ahead_;
    // Last, so the workers are joined before anything they read goes away.
    std::unique_ptr<WorkerPool> aheadWorkers_;
};

// Reads a whole file (for loaders); throws ContentError naming the file when it cannot, or when
// it is larger than inputLimits::contentFileBytes.
std::string readFileText(const std::filesystem::path& file, const std::string& nameForMessages);
// Parses a content file's JSON; any fault (syntax, a number too large) is a ContentError
// "name: not valid JSON: cause"; arrays and objects nested deeper than
// inputLimits::contentNestingDepth are refused with their line and column.
nlohmann::json parseContentJson(const std::string& text, const std::string& nameForMessages);

}  // namespace wakeline
