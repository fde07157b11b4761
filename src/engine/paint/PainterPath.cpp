/*
 * Records outlines as a list of verbs plus a flat list of points, and turns them into polylines.
 * The drawing methods append to both lists and move a pen (_open, _start, _last); the shape
 * factories are built on those methods. Move and Line own one point, Quad two, Cubic three and
 * Close none, so readers such as reversed() and flatten() must step through the points by exactly
 * these counts. Every contour begins with a Move, which flatten() needs before it can append
 * points.
 */
#include "engine/paint/PainterPath.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {
constexpr float kPi = 3.14159265358979f;

// Drops the third coordinate without dividing by it, so m must be affine.
glm::vec2 apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }
}  // namespace

void Path::ensureStarted(glm::vec2 p) {
    // A segment drawn with no open contour gets its own Move first: at the origin on a new path,
    // or at the start of the contour just closed.
    if (!_open) moveTo(p);
}

Path& Path::moveTo(glm::vec2 p) {
    _verbs.push_back(Verb::Move);
    _points.push_back(p);
    _open = true;
    _start = _last = p;
    return *this;
}

Path& Path::lineTo(glm::vec2 p) {
    ensureStarted(_last);
    _verbs.push_back(Verb::Line);
    _points.push_back(p);
    _last = p;
    return *this;
}

Path& Path::quadTo(glm::vec2 c, glm::vec2 e) {
    ensureStarted(_last);
    _verbs.push_back(Verb::Quad);
    _points.push_back(c);
    _points.push_back(e);
    _last = e;
    return *this;
}

Path& Path::cubicTo(glm::vec2 c1, glm::vec2 c2, glm::vec2 e) {
    ensureStarted(_last);
    _verbs.push_back(Verb::Cubic);
    _points.push_back(c1);
    _points.push_back(c2);
    _points.push_back(e);
    _last = e;
    return *this;
}

Path& Path::arc(glm::vec2 c, float r, float fromDeg, float toDeg) {
    float a0 = glm::radians(fromDeg), a1 = glm::radians(toDeg);
    glm::vec2 first = c + r * glm::vec2(std::cos(a0), std::sin(a0));
    // The line joins the pen to the arc's first point; it has no length if the pen is already
    // there.
    if (_open) lineTo(first);
    else moveTo(first);
    float sweep = a1 - a0;
    // One cubic spans at most a quarter turn, so 270 degrees takes 3 pieces. The small subtraction
    // stops rounding from turning an exact 90 degrees into two pieces, and the minimum of 1 covers
    // an empty sweep.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-4f)));
    float step = sweep / pieces;
    // Length of the control handles for a unit circle, about 0.5523 for a quarter turn. A
    // clockwise sweep makes step and k negative, which turns the handles round to match.
    float k = 4.0f / 3.0f * std::tan(step / 4.0f);
    for (int i = 0; i < pieces; ++i) {
        float s = a0 + step * i, e = s + step;
        glm::vec2 ps = c + r * glm::vec2(std::cos(s), std::sin(s));
        glm::vec2 pe = c + r * glm::vec2(std::cos(e), std::sin(e));
        glm::vec2 ts = glm::vec2(-std::sin(s), std::cos(s)) * (k * r);
        glm::vec2 te = glm::vec2(-std::sin(e), std::cos(e)) * (k * r);
        cubicTo(ps + ts, pe - te, pe);
    }
    return *this;
}

Path& Path::close() {
    // Closing twice, or closing an empty path, adds nothing.
    if (_open) {
        _verbs.push_back(Verb::Close);
        _open = false;
        _last = _start;
    }
    return *this;
}

// The pen state comes from o as well, so if o ends in an open contour, the next segment continues
// that one.
Path& Path::add(const Path& o) {
    _verbs.insert(_verbs.end(), o._verbs.begin(), o._verbs.end());
    _points.insert(_points.end(), o._points.begin(), o._points.end());
    _open = o._open;
    _start = o._start;
    _last = o._last;
    return *this;
}

Path Path::reversed() const {
    // Reverse the flattened-free representation contour by contour: walk each contour's
    // segments backwards, keeping curves as curves.
    Path out;
    size_t vi = 0, pi = 0;
    while (vi < _verbs.size()) {
        if (_verbs[vi] != Verb::Move) {
            ++vi;
            continue;
        }
        struct Seg {
            Verb v;
            std::vector<glm::vec2> pts;  // controls then end
            glm::vec2 from;
        };
        glm::vec2 cur = _points[pi++];
        glm::vec2 startPt = cur;
        std::vector<Seg> segs;
        bool closed = false;
        ++vi;
        for (; vi < _verbs.size() && _verbs[vi] != Verb::Move; ++vi) {
            Verb v = _verbs[vi];
            // Close owns no points; it is only noted here and written again after the reversed
            // segments.
            if (v == Verb::Close) {
                closed = true;
                continue;
            }
            int n = v == Verb::Line ? 1 : v == Verb::Quad ? 2 : 3;
            Seg s{v, {}, cur};
            for (int k = 0; k < n; ++k) s.pts.push_back(_points[pi++]);
            cur = s.pts.back();
            segs.push_back(std::move(s));
        }
        // The reversed contour starts where the original's last segment ended: closed (0,0),
        // (4,0), (4,4) becomes (4,4), (4,0), (0,0), closed again.
        out.moveTo(cur);
        for (auto it = segs.rbegin(); it != segs.rend(); ++it) {
            // Each segment now ends at its old starting point, and a cubic's two controls swap
            // places to keep the same curve.
            if (it->v == Verb::Line) out.lineTo(it->from);
            else if (it->v == Verb::Quad) out.quadTo(it->pts[0], it->from);
            else out.cubicTo(it->pts[1], it->pts[0], it->from);
        }
        (void)startPt;
        if (closed) out.close();
    }
    return out;
}

Path Path::rect(float x, float y, float w, float h) {
    Path p;
    p.moveTo({x, y}).lineTo({x + w, y}).lineTo({x + w, y + h}).lineTo({x, y + h}).close();
    return p;
}

Path Path::roundedRect(float x, float y, float w, float h, float r) { return roundedRect(x, y, w, h, glm::vec4(r)); }

Path Path::roundedRect(float x, float y, float w, float h, glm::vec4 radii) {
    // Half the shorter side, so that two corners on one side cannot overlap: a 112 by 48 box
    // allows at most 24.
    float limit = std::max(0.0f, std::min(std::abs(w), std::abs(h)) * 0.5f);
    glm::vec4 r = glm::clamp(radii, glm::vec4(0.0f), glm::vec4(limit));
    Path p;
    p.moveTo({x + r.x, y});
    p.lineTo({x + w - r.y, y});
    // A zero radius skips the arc and leaves the sharp corner that the lines already make.
    if (r.y > 0) p.arc({x + w - r.y, y + r.y}, r.y, -90, 0);
    p.lineTo({x + w, y + h - r.z});
    if (r.z > 0) p.arc({x + w - r.z, y + h - r.z}, r.z, 0, 90);
    p.lineTo({x + r.w, y + h});
    if (r.w > 0) p.arc({x + r.w, y + h - r.w}, r.w, 90, 180);
    p.lineTo({x, y + r.x});
    if (r.x > 0) p.arc({x + r.x, y + r.x}, r.x, 180, 270);
    return p.close();
}

Path Path::circle(glm::vec2 c, float r) { return ellipse(c, {r, r}); }

Path Path::ellipse(glm::vec2 c, glm::vec2 radii) {
    // The same handle length that arc() gets for a quarter turn, scaled by each radius below.
    constexpr float k = 0.5522847498f;
    float rx = radii.x, ry = radii.y;
    Path p;
    p.moveTo({c.x + rx, c.y});
    p.cubicTo({c.x + rx, c.y + ry * k}, {c.x + rx * k, c.y + ry}, {c.x, c.y + ry});
    p.cubicTo({c.x - rx * k, c.y + ry}, {c.x - rx, c.y + ry * k}, {c.x - rx, c.y});
    p.cubicTo({c.x - rx, c.y - ry * k}, {c.x - rx * k, c.y - ry}, {c.x, c.y - ry});
    p.cubicTo({c.x + rx * k, c.y - ry}, {c.x + rx, c.y - ry * k}, {c.x + rx, c.y});
    return p.close();
}

Path Path::ring(glm::vec2 c, float outer, float inner) {
    Path p = circle(c, outer);
    // Reversing the inner circle gives it the opposite winding, which makes it a hole under the
    // non-zero rule. An inner radius of zero or less leaves a full disc.
    if (inner > 0) p.add(circle(c, inner).reversed());
    return p;
}

Path Path::polygon(const std::vector<glm::vec2>& pts) {
    Path p;
    if (pts.empty()) return p;
    p.moveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) p.lineTo(pts[i]);
    return p.close();
}

Path Path::roundedPolygon(const std::vector<glm::vec2>& pts, float radius) {
    size_t n = pts.size();
    if (n < 3 || radius <= 0) return polygon(pts);
    Path p;
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        float lenA = glm::length(prev - cur), lenB = glm::length(next - cur);
        // The distance cut from each edge at this corner, not the radius of a true arc. Half an
        // edge is the limit, so neighbouring cuts meet at the midpoint at most: radius 8 on an
        // edge of 10 cuts 5.
        float cut = std::min({radius, lenA * 0.5f, lenB * 0.5f});
        // Repeated points give an edge of zero length; the check avoids dividing by it.
        glm::vec2 a = lenA > 0 ? cur + (prev - cur) / lenA * cut : cur;
        glm::vec2 b = lenB > 0 ? cur + (next - cur) / lenB * cut : cur;
        if (i == 0) p.moveTo(a);
        else p.lineTo(a);
        // The corner itself is the control point, so the curve leaves and meets both edges along
        // their direction.
        p.quadTo(cur, b);
    }
    return p.close();
}

std::vector<glm::vec2> Path::regularPoints(glm::vec2 c, float r, int sides, float rot) {
    std::vector<glm::vec2> out;
    // Fewer than three sides are raised to a triangle.
    sides = std::max(3, sides);
    for (int i = 0; i < sides; ++i) {
        float a = glm::radians(rot) + 2 * kPi * i / sides;
        out.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

std::vector<glm::vec2> Path::starPoints(glm::vec2 c, float outer, float inner, int points, float rot) {
    std::vector<glm::vec2> out;
    points = std::max(2, points);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and inner corners share one even spacing: 5 points give 10 corners, 36 degrees
        // apart, with even i on the outer radius.
        float a = glm::radians(rot) + kPi * i / points;
        float r = (i % 2 == 0) ? outer : inner;
        out.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

Path Path::regularPolygon(glm::vec2 c, float r, int sides, float rot) { return polygon(regularPoints(c, r, sides, rot)); }

Path Path::star(glm::vec2 c, float outer, float inner, int points, float rot) {
    return polygon(starPoints(c, outer, inner, points, rot));
}

// Points are mapped before the curves are split, so tol is measured in device units whatever the
// scale of m. An affine map of the control points gives the mapped curve exactly.
std::vector<Path::Contour> Path::flatten(const glm::mat3& m, float tol) const {
    std::vector<Contour> out;
    // The floor keeps the divisions by tol below finite for a zero or negative tolerance.
    tol = std::max(0.01f, tol);
    size_t pi = 0;
    glm::vec2 cur{0.0f};
    for (Verb v : _verbs) {
        switch (v) {
            case Verb::Move:
                out.push_back({});
                cur = apply(m, _points[pi++]);
                out.back().points.push_back(cur);
                break;
            case Verb::Line:
                cur = apply(m, _points[pi++]);
                out.back().points.push_back(cur);
                break;
            case Verb::Quad: {
                glm::vec2 c = apply(m, _points[pi]), e = apply(m, _points[pi + 1]);
                pi += 2;
                float dd = glm::length(cur - 2.0f * c + e);
                // dd grows with the curve's bend. A straight, evenly spaced curve gives 0, and the
                // lower clamp of 1 still emits its end point.
                int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(dd / (8.0f * tol)))), 1, 256);
                glm::vec2 s = cur;
                for (int i = 1; i <= n; ++i) {
                    float t = static_cast<float>(i) / n, u = 1 - t;
                    out.back().points.push_back(u * u * s + 2 * u * t * c + t * t * e);
                }
                cur = e;
                break;
            }
            case Verb::Cubic: {
                glm::vec2 c1 = apply(m, _points[pi]), c2 = apply(m, _points[pi + 1]), e = apply(m, _points[pi + 2]);
                pi += 3;
                float dd = std::max(glm::length(cur - 2.0f * c1 + c2), glm::length(c1 - 2.0f * c2 + e));
                // The larger bend of the two control triples sets the count: dd 60 at tol 0.2
                // gives the root of 225, so 15 pieces. The cap of 256 bounds the point count of
                // huge curves.
                int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(3.0f * dd / (4.0f * tol)))), 1, 256);
                glm::vec2 s = cur;
                for (int i = 1; i <= n; ++i) {
                    float t = static_cast<float>(i) / n, u = 1 - t;
                    out.back().points.push_back(u * u * u * s + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * e);
                }
                cur = e;
                break;
            }
            case Verb::Close:
                if (!out.empty()) {
                    // Closing is a flag; the first point is not repeated at the end of the list.
                    out.back().closed = true;
                    cur = out.back().points.front();
                }
                break;
        }
    }
    return out;
}

}  // namespace vantrel
