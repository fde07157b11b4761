#pragma once
// One row of a game-data table: a map from column name to a JSON value, with typed reads.
//
// Typed reads follow one rule: a missing column logs "<column> is not in type row!" and throws
// MissingColumnError; a value that cannot become the requested type gives that type's zero
// value (0, 0.0, false, empty text) silently. A text read of a map of translations gives the
// entry of the current language, else "en", else the map as JSON text.
//
// Expressions are read by the expression layer from the raw value (getRaw); colours with the
// shared colour parser; images through the ImageLoader hook that the presentation layer
// fills; templates through the engine's resources.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include <glm/vec4.hpp>

#include "engine/base/Value.h"
#include "gamedata/EnumMembers.h"
#include "gamedata/TypeDataError.h"

namespace vantrel {

class GameObject;
class Transform;
class Sprite;
class TypeTable;
class TypeRow;

using TypeRowPtr = std::shared_ptr<TypeRow>;
using TypeTablePtr = std::shared_ptr<TypeTable>;

class TypeRow {
public:
    // Loads the image resource at a path; filled by the presentation layer at start-up.
    using ImageLoader = std::function<std::shared_ptr<Sprite>(const std::string& path)>;

    // An empty row; its table adds the columns.
    TypeRow(std::string id, std::weak_ptr<TypeTable> table);

    // The "id" column as a 32-bit int.
    int32_t id() const { return get<int32_t>("id"); }
    // The text form of the "id" column when the row was built.
    const std::string& idText() const { return _id; }
    // The table the row was built in; null once that table is gone (after a reload, for a row
    // that outlived its table).
    TypeTablePtr table() const { return _typeTable.lock(); }

    bool has(const std::string& column) const { return _columns.contains(column); }
    // The stored value, or null when the row has no such column. Logs nothing.
    const Value* raw(const std::string& column) const;
    // The stored value; a missing column logs and throws MissingColumnError.
    const Value& getRaw(const std::string& column) const;
    // Every column, in the order they were added.
    const Value& columns() const { return _columns; }

    template <class T>
    T get(const std::string& column) const;
    template <class T>
    T getOrDefault(const std::string& column, T defaultValue) const {
        return has(column) ? get<T>(column) : std::move(defaultValue);
    }
    template <class E>
    E getEnum(const std::string& column) const;

    // The column's text read as a colour ("#RRGGBB[AA]" or "r,g,b[,a]"); transparent black when
    // it is no colour.
    glm::vec4 getColor(const std::string& column) const;
    // A new instance of the template resource whose path is the column's text; null when no
    // template has that path.
    GameObject* getTemplate(const std::string& column, Transform* parent = nullptr) const;
    // The image resource whose path is the column's text; null when no loader is set or the
    // loader finds nothing.
    std::shared_ptr<Sprite> getImage(const std::string& column) const;
    static void SetImageLoader(ImageLoader loader) { sImageLoader = std::move(loader); }

    // Neighbours by id order in the row's table, wrapping around; null once the table is gone.
    TypeRowPtr next() const;
    TypeRowPtr prev() const;

    // Sets every column of the mask (adding the missing ones). Permanent until the next load.
    void applyMask(const Value& mask);
    // Sets every column of the dictionary and returns the previous values of the columns the
    // row already had (added columns are not in it, so taking the overrides back keeps them).
    Value setOverrides(const Value& dictionary);

    // The text of a map of translations for the current language (see above).
    static std::string LocalizedText(const Value& translations);

private:
    friend class TypeTable;
    void set(const std::string& column, Value value) { _columns[column] = std::move(value); }

    std::string _id;
    std::weak_ptr<TypeTable> _typeTable;
    Value _columns = Value::object();

    static inline ImageLoader sImageLoader;
};

template <class T>
T TypeRow::get(const std::string& column) const {
    const Value& v = getRaw(column);
    if constexpr (std::is_enum_v<T>) {
        T out{};
        return parseEnum<T>(toText(v), out) ? out : T{};
    } else {
        if constexpr (std::is_same_v<T, std::string>) {
            if (v.is_object()) return LocalizedText(v);
        }
        try {
            return convert<T>(v);
        } catch (const ValueConversionError&) {
            return zeroValue<T>();
        }
    }
}

template <class E>
E TypeRow::getEnum(const std::string& column) const {
    static_assert(std::is_enum_v<E>);
    return get<E>(column);
}

}  // namespace vantrel
