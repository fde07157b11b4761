/*
 * Stores local position, rotation and scale and derives the world values from the chain of
 * parents. A change only marks the subtree dirty; worldMatrix rebuilds on the next read, parents
 * first. The world setters convert into the parent's space and then go through the local setters,
 * which do the marking. Parent and child links are plain pointers that have to agree on both
 * sides, so setParent and detachFromParent change them together.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace vantrel {

glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(_localRotation)); }
void Transform::setLocalEulerAngles(glm::vec3 d) { setLocalRotation(glm::quat(glm::radians(d))); }

// A point is scaled first, then rotated, then moved: with scale 2, no rotation and position (5, 0,
// 0), the local point (1, 0, 0) lands at (7, 0, 0).
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

const glm::mat4& Transform::worldMatrix() const {
    if (_worldDirty) {
        // Asking the parent first also cleans it, so a clean transform has no dirty one above it.
        // That is what lets markDirty stop at a dirty transform.
        _world = _parent ? _parent->worldMatrix() * localMatrix() : localMatrix();
        _worldDirty = false;
    }
    return _world;
}

void Transform::markSubtreeDirty() {
    _worldDirty = true;
    for (Transform* c : _children)
        if (!c->_worldDirty) c->markSubtreeDirty();
}

glm::vec3 Transform::position() const {
    // The parent's matrix is enough, as a transform's own rotation and scale do not move its
    // origin.
    return _parent ? glm::vec3(_parent->worldMatrix() * glm::vec4(_localPosition, 1.0f)) : _localPosition;
}

void Transform::setPosition(glm::vec3 world) {
    // The parent's matrix has to be invertible, so no scale axis above may be 0.
    setLocalPosition(_parent ? glm::vec3(glm::inverse(_parent->worldMatrix()) * glm::vec4(world, 1.0f)) : world);
}

glm::quat Transform::rotation() const { return _parent ? _parent->rotation() * _localRotation : _localRotation; }
void Transform::setRotation(glm::quat world) {
    setLocalRotation(_parent ? glm::inverse(_parent->rotation()) * world : world);
}
glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }
void Transform::setEulerAngles(glm::vec3 d) { setRotation(glm::quat(glm::radians(d))); }

// Multiplies axis by axis and leaves rotation out, so a rotated child of an unevenly scaled parent
// gets an approximation.
glm::vec3 Transform::lossyScale() const { return _parent ? _parent->lossyScale() * _localScale : _localScale; }

glm::vec3 Transform::transformPoint(glm::vec3 local) const { return glm::vec3(worldMatrix() * glm::vec4(local, 1.0f)); }
glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(glm::inverse(worldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::detachFromParent() {
    if (!_parent) return;
    auto& sib = _parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    _parent = nullptr;
    markDirty();
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    // The isChildOf test prevents a cycle, which would make the walks up the parents endless.
    if (parent == _parent || parent == this || (parent && parent->isChildOf(this))) return;
    // World values are read while the old parent is still linked; later they would come out
    // relative to the new one.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    bool wasActive = _owner->activeInHierarchy();
    detachFromParent();
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    // detachFromParent does nothing for a root, whose matrix may be clean, so the marking is
    // needed here as well.
    markDirty();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.0f);
        // Divides out the parent's scale: a world scale of 6 under a parent of 2 gives a local 3.
        // An axis where the parent has 0 takes the world value as it is, which avoids dividing by
        // zero.
        setLocalScale(glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    _owner->hierarchyActiveChanged(wasActive);
}

int Transform::siblingIndex() const {
    if (!_parent) return 0;
    auto& sib = _parent->_children;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!_parent) return;
    auto& sib = _parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal, so among three siblings the highest index is 2. setAsLastSibling
    // relies on this with its huge index.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }
void Transform::setAsFirstSibling() { setSiblingIndex(0); }

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

// Takes the first child with a matching name at each step and does not go back: with two children
// called A, "A/B" looks only in the first. An empty path gives null, and one trailing slash makes
// no difference.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->_children)
            if (c->gameObject().name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// Counts a transform as its own child; a null ancestor gives false.
bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

std::string Transform::path() const {
    return _parent ? _parent->path() + "/" + _owner->name() : _owner->name();
}

}  // namespace vantrel
