#pragma once
// A vector outline for the Painter: contours of lines and curves, in the Painter's units
// (pixels of the picture at scale 1, y up, origin at the bottom-left).
//
//   Path p;
//   p.moveTo({10, 10}).lineTo({90, 10}).quadTo({100, 50}, {50, 90}).close();
//   Path badge = Path::roundedRect(8, 8, 112, 48, 16);
//   Path gem = Path::roundedPolygon(Path::regularPoints({64, 64}, 50, 6), 8);
//
// Contours combine with the non-zero rule: a contour wound the other way cuts a hole
// (Path::ring does that for you).

#include <vector>

#include <glm/glm.hpp>

namespace vantrel {

class Path {
public:
    Path& moveTo(glm::vec2 p);
    Path& lineTo(glm::vec2 p);
    Path& quadTo(glm::vec2 control, glm::vec2 end);
    Path& cubicTo(glm::vec2 control1, glm::vec2 control2, glm::vec2 end);
    // An arc of a circle from angle `fromDegrees` to `toDegrees` (counter-clockwise when
    // to > from; 0 degrees points right). Joins the current contour with a line, or starts one.
    Path& arc(glm::vec2 center, float radius, float fromDegrees, float toDegrees);
    Path& close();
    // Appends every contour of `other`.
    Path& add(const Path& other);
    // The same path, reversed contour by contour (for holes).
    Path reversed() const;

    static Path rect(float x, float y, float width, float height);
    // Corners rounded with `radius` (clamped to half the shorter side).
    static Path roundedRect(float x, float y, float width, float height, float radius);
    // Per-corner radii: bottom-left, bottom-right, top-right, top-left.
    static Path roundedRect(float x, float y, float width, float height, glm::vec4 radii);
    static Path circle(glm::vec2 center, float radius);
    static Path ellipse(glm::vec2 center, glm::vec2 radii);
    // A circle with a round hole.
    static Path ring(glm::vec2 center, float outerRadius, float innerRadius);
    static Path polygon(const std::vector<glm::vec2>& points);
    // A polygon whose corners are rounded with `radius`.
    static Path roundedPolygon(const std::vector<glm::vec2>& points, float radius);
    // Corners of a regular polygon; the first points at `rotationDegrees` (90 = straight up).
    static std::vector<glm::vec2> regularPoints(glm::vec2 center, float radius, int sides, float rotationDegrees = 90);
    // Alternating outer and inner corners of a star with `points` tips.
    static std::vector<glm::vec2> starPoints(glm::vec2 center, float outerRadius, float innerRadius, int points,
                                             float rotationDegrees = 90);
    static Path regularPolygon(glm::vec2 center, float radius, int sides, float rotationDegrees = 90);
    static Path star(glm::vec2 center, float outerRadius, float innerRadius, int points, float rotationDegrees = 90);

    bool empty() const { return _verbs.empty(); }

    // Flattened contours after mapping every point through `toDevice`; curves are split until
    // they stay within `tolerance` device units of the true curve.
    struct Contour {
        std::vector<glm::vec2> points;
        bool closed = false;
    };
    std::vector<Contour> flatten(const glm::mat3& toDevice, float tolerance = 0.2f) const;

private:
    enum class Verb { Move, Line, Quad, Cubic, Close };
    void ensureStarted(glm::vec2 p);

    std::vector<Verb> _verbs;
    std::vector<glm::vec2> _points;
    bool _open = false;  // a contour is being built
    glm::vec2 _start{0.0f};
    glm::vec2 _last{0.0f};
};

}  // namespace vantrel
