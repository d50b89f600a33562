#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace wakeline {

class Runtime;

// The objects of one loaded scene (or of the template store, or of the persistent objects).
// A scene owns its objects; they take part in the frame once the scene is activated.
class Scene {
  public:
    enum class Kind { regular, persistent, templates };

    Scene(Runtime& runtime, std::string name, int buildIndex, Kind kind = Kind::regular);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Kind kind() const { return kind_; }
    Runtime& runtime() const { return runtime_; }
    // Objects of an activated scene are live: they get hooks and are found by look-ups.
    bool isActivated() const { return activated_; }

    // A new object at the origin, as the last child of parent (or the last root). In an
    // activated scene an active object's components wake as they are added.
    GameObject& createObject(std::string name, Transform* parent = nullptr, bool active = true);
    const std::vector<Transform*>& roots() const { return roots_; }
    // Every object, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Object by a path of names from a root, "Canvas/MainPanel/Play".
    GameObject* findByPath(std::string_view path) const;

  private:
    friend class Runtime;
    friend class SceneManager;
    friend class Transform;
    friend class GameObject;
    void activate();
    void removeDestroyed();
    std::unique_ptr<GameObject> releaseObject(GameObject& object);
    void adoptObject(std::unique_ptr<GameObject> object);

    Runtime& runtime_;
    std::string name_;
    int buildIndex_;
    Kind kind_;
    bool activated_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
};

}  // namespace wakeline
