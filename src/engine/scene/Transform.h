#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vantrel {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}
    virtual ~Transform() = default;

    GameObject& gameObject() const { return *_owner; }

    // Local values.
    glm::vec3 localPosition() const { return _localPosition; }
    void setLocalPosition(glm::vec3 p) {
        _localPosition = p;
        markDirty();
    }
    glm::quat localRotation() const { return _localRotation; }
    void setLocalRotation(glm::quat q) {
        _localRotation = q;
        markDirty();
    }
    glm::vec3 localEulerAngles() const;  // degrees
    void setLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 localScale() const { return _localScale; }
    void setLocalScale(glm::vec3 s) {
        _localScale = s;
        markDirty();
    }

    // World values. The world matrix is kept until this transform or one above it changes.
    glm::mat4 localMatrix() const;
    const glm::mat4& worldMatrix() const;
    glm::vec3 position() const;
    void setPosition(glm::vec3 world);
    glm::quat rotation() const;
    void setRotation(glm::quat world);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;
    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;

    // Hierarchy.
    Transform* parent() const { return _parent; }
    // Keeps the world position when worldPositionStays, else keeps the local values.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* child(int i) const { return _children.at(static_cast<size_t>(i)); }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    Transform* root();
    // Finds a descendant by "name" or "a/b/c" path below this one, inactive ones included.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform* ancestor) const;
    // "Root/Child/Leaf".
    std::string path() const;

private:
    friend class GameObject;
    friend class Scene;
    void detachFromParent();
    // This transform and every one below it must rebuild their world matrix. A dirty
    // transform's descendants are always dirty too, so the walk stops at the first dirty one.
    void markDirty() {
        if (!_worldDirty) markSubtreeDirty();
    }
    void markSubtreeDirty();

    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable glm::mat4 _world{1.0f};
    mutable bool _worldDirty = true;
};

// The layout rectangle of an interface element: anchors and pivot in the parent's rectangle
// (0..1), the anchored position of the pivot and the size difference to the anchor box.
class RectTransform : public Transform {
public:
    using Transform::Transform;

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle in this element's own space given its parent's size.
    glm::vec2 sizeIn(glm::vec2 parentSize) const {
        return (anchorMax - anchorMin) * parentSize + sizeDelta;
    }
};

}  // namespace vantrel
