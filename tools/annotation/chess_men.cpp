#include "tools/annotation/chess_men.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace {

// Figures are drawn in a unit square, x to the right and y downwards, as
// signed distances: negative inside a shape, positive outside. A distance
// turned into pixels gives each edge pixel the share of it that the shape
// covers, so the men keep smooth edges at a few dozen pixels.
struct Point {
  double x, y;
};

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

struct Polygon {
  std::vector<Point> points;
  double Distance(Point p) const {
    double nearest = 1e9;
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Point a = points[j], b = points[i];
      nearest = std::min(nearest, SegmentDistance(p, a, b));
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
        inside = !inside;
    }
    return inside ? -nearest : nearest;
  }
};

struct Circle {
  Point centre;
  double radius;
  double Distance(Point p) const { return std::hypot(p.x - centre.x, p.y - centre.y) - radius; }
};

// A figure: the union of its parts, with inner lines drawn on its face.
struct Figure {
  std::vector<Polygon> polygons;
  std::vector<Circle> circles;
  std::vector<std::pair<Point, Point>> lines;  // inner lines, inside the figure
  std::vector<Circle> dots;                    // inner dots (an eye)

  double Distance(Point p) const {
    double d = 1e9;
    for (const Polygon& polygon : polygons) d = std::min(d, polygon.Distance(p));
    for (const Circle& circle : circles) d = std::min(d, circle.Distance(p));
    return d;
  }
  // Distance to the nearest inner line's middle or dot's edge.
  double DetailDistance(Point p, double line_half_width) const {
    double d = 1e9;
    for (const auto& [a, b] : lines) d = std::min(d, SegmentDistance(p, a, b) - line_half_width);
    for (const Circle& dot : dots) d = std::min(d, dot.Distance(p));
    return d;
  }
};

// A polygon from its corners' coordinates, x and y in turn.
Polygon Shape(std::initializer_list<double> coordinates) {
  Polygon polygon;
  for (auto it = coordinates.begin(); it + 1 < coordinates.end(); it += 2)
    polygon.points.push_back({*it, *(it + 1)});
  return polygon;
}

Polygon Box(double left, double top, double right, double bottom) {
  return Shape({left, top, right, top, right, bottom, left, bottom});
}

// The foot every man stands on.
void AddFoot(Figure& figure) {
  figure.polygons.push_back(
      Shape({0.25, 0.78, 0.75, 0.78, 0.81, 0.84, 0.81, 0.93, 0.19, 0.93, 0.19, 0.84}));
}

Figure Pawn() {
  Figure f;
  AddFoot(f);
  f.circles.push_back({{0.50, 0.27}, 0.11});
  f.polygons.push_back(Box(0.37, 0.40, 0.63, 0.45));
  f.polygons.push_back(Shape({0.44, 0.42, 0.56, 0.42, 0.67, 0.80, 0.33, 0.80}));
  return f;
}

Figure Rook() {
  Figure f;
  AddFoot(f);
  // Three merlons over a parapet over a tower.
  f.polygons.push_back(Box(0.25, 0.13, 0.36, 0.24));
  f.polygons.push_back(Box(0.445, 0.13, 0.555, 0.24));
  f.polygons.push_back(Box(0.64, 0.13, 0.75, 0.24));
  f.polygons.push_back(Box(0.25, 0.23, 0.75, 0.34));
  f.polygons.push_back(Shape({0.32, 0.33, 0.68, 0.33, 0.71, 0.80, 0.29, 0.80}));
  f.lines.push_back({{0.30, 0.36}, {0.70, 0.36}});
  f.lines.push_back({{0.31, 0.72}, {0.69, 0.72}});
  return f;
}

Figure Knight() {
  Figure f;
  AddFoot(f);
  // A horse's head facing left: ears, forehead, muzzle, jaw, then the neck
  // down to the foot.
  f.polygons.push_back(
      Shape({0.74, 0.80, 0.78, 0.62, 0.77, 0.46, 0.71, 0.31, 0.61, 0.21, 0.60, 0.10,
             0.53, 0.17, 0.47, 0.11, 0.44, 0.20, 0.33, 0.27, 0.22, 0.42, 0.16, 0.52,
             0.18, 0.58, 0.26, 0.61, 0.36, 0.55, 0.45, 0.50, 0.36, 0.66, 0.30, 0.80}));
  f.dots.push_back({{0.43, 0.30}, 0.032});
  f.lines.push_back({{0.19, 0.53}, {0.24, 0.52}});  // the nostril
  f.lines.push_back({{0.66, 0.27}, {0.73, 0.50}});  // the mane
  return f;
}

Figure Bishop() {
  Figure f;
  AddFoot(f);
  f.circles.push_back({{0.50, 0.12}, 0.055});
  // The mitre: a pointed oval.
  f.polygons.push_back(Shape({0.50, 0.17, 0.60, 0.25, 0.66, 0.35, 0.66, 0.45, 0.61, 0.55, 0.39,
                              0.55, 0.34, 0.45, 0.34, 0.35, 0.40, 0.25}));
  f.polygons.push_back(Box(0.33, 0.55, 0.67, 0.61));
  f.polygons.push_back(Shape({0.43, 0.60, 0.57, 0.60, 0.66, 0.80, 0.34, 0.80}));
  // The mitre's slit and the band under it.
  f.lines.push_back({{0.57, 0.30}, {0.46, 0.44}});
  f.lines.push_back({{0.36, 0.58}, {0.64, 0.58}});
  return f;
}

Figure Queen() {
  Figure f;
  AddFoot(f);
  // A crown of five points (tips and the notches between them), each with
  // a ball on it.
  const Point tips[5] = {{0.15, 0.30}, {0.32, 0.22}, {0.50, 0.18}, {0.68, 0.22}, {0.85, 0.30}};
  f.polygons.push_back(Shape({0.29, 0.80, 0.15, 0.30, 0.35, 0.52, 0.32, 0.22, 0.44, 0.50, 0.50,
                              0.18, 0.56, 0.50, 0.68, 0.22, 0.65, 0.52, 0.85, 0.30, 0.71, 0.80}));
  for (const Point tip : tips) f.circles.push_back({tip, 0.055});
  f.lines.push_back({{0.29, 0.72}, {0.71, 0.72}});
  return f;
}

Figure King() {
  Figure f;
  AddFoot(f);
  // Two lobes of the crown either side of a middle column, a cross on top.
  f.circles.push_back({{0.35, 0.50}, 0.15});
  f.circles.push_back({{0.65, 0.50}, 0.15});
  f.polygons.push_back(Shape({0.42, 0.36, 0.58, 0.36, 0.58, 0.56, 0.42, 0.56}));
  f.polygons.push_back(Shape({0.25, 0.58, 0.75, 0.58, 0.71, 0.80, 0.29, 0.80}));
  f.polygons.push_back(Box(0.46, 0.06, 0.54, 0.37));
  f.polygons.push_back(Box(0.39, 0.13, 0.61, 0.20));
  f.lines.push_back({{0.50, 0.40}, {0.50, 0.62}});
  f.lines.push_back({{0.28, 0.66}, {0.72, 0.66}});
  return f;
}

Figure FigureOf(char type) {
  switch (type) {
    case 'p':
      return Pawn();
    case 'n':
      return Knight();
    case 'b':
      return Bishop();
    case 'r':
      return Rook();
    case 'q':
      return Queen();
    case 'k':
      return King();
    default:
      throw std::invalid_argument(std::string("no man of type ") + type);
  }
}

struct Rgb {
  double r, g, b;
};
Rgb FromHex(uint32_t hex) {
  return {static_cast<double>((hex >> 16) & 0xff), static_cast<double>((hex >> 8) & 0xff),
          static_cast<double>(hex & 0xff)};
}
Rgb Mix(Rgb under, Rgb over, double share) {
  return {under.r + (over.r - under.r) * share, under.g + (over.g - under.g) * share,
          under.b + (over.b - under.b) * share};
}

// The share of a pixel that a shape covers, from its distance to the edge
// in pixels, in eighths: so few shares keep the colours within a palette.
double Coverage(double distance_pixels) {
  const double share = std::clamp(0.5 - distance_pixels, 0.0, 1.0);
  return std::round(share * 8) / 8;
}

constexpr uint32_t kOutline = 0x000000;
constexpr uint32_t kWhiteFace = 0xffffff;
constexpr uint32_t kWhiteLines = 0x000000;
constexpr uint32_t kBlackFace = 0x262626;
constexpr uint32_t kBlackLines = 0xe6e6e6;
constexpr double kOutlinePixels = 1.6;
constexpr double kLinePixels = 1.4;

}  // namespace

PalettePicture DrawSquare(bool dark, char man_colour, char man_type) {
  const int size = kSquarePixels;
  const Rgb square = FromHex(dark ? kDarkSquare : kLightSquare);
  Figure figure;
  if (man_colour) figure = FigureOf(man_type);
  const Rgb outline = FromHex(kOutline);
  const Rgb face = FromHex(man_colour == 'w' ? kWhiteFace : kBlackFace);
  const Rgb lines = FromHex(man_colour == 'w' ? kWhiteLines : kBlackLines);

  PalettePicture picture;
  picture.width = size;
  picture.height = size;
  std::map<uint32_t, uint8_t> index_of;
  for (int y = 0; y < size; y++) {
    for (int x = 0; x < size; x++) {
      Rgb colour = square;
      if (man_colour) {
        const Point p{(x + 0.5) / size, (y + 0.5) / size};
        const double edge = figure.Distance(p) * size;
        const double detail = figure.DetailDistance(p, kLinePixels / 2 / size) * size;
        const double inner = Coverage(edge + kOutlinePixels);
        colour = Mix(colour, outline, Coverage(edge));
        colour = Mix(colour, face, inner);
        colour = Mix(colour, lines, std::min(inner, Coverage(detail)));
      }
      const uint32_t hex = (static_cast<uint32_t>(std::lround(colour.r)) << 16) |
                           (static_cast<uint32_t>(std::lround(colour.g)) << 8) |
                           static_cast<uint32_t>(std::lround(colour.b));
      auto [it, added] = index_of.emplace(hex, static_cast<uint8_t>(picture.palette.size()));
      if (added) {
        if (picture.palette.size() == 256) throw std::runtime_error("more than 256 colours");
        picture.palette.push_back(hex);
      }
      picture.pixels.push_back(it->second);
    }
  }
  return picture;
}

std::vector<SquarePicture> DrawSquarePictures() {
  std::vector<SquarePicture> pictures;
  for (const char shade : {'w', 'b'}) {
    pictures.push_back({std::string(1, shade) + "sq.gif", DrawSquare(shade == 'b', 0, 0)});
    for (const char colour : {'w', 'b'})
      for (const char type : {'p', 'n', 'b', 'r', 'q', 'k'})
        pictures.push_back(
            {std::string{shade, colour, type} + ".gif", DrawSquare(shade == 'b', colour, type)});
  }
  return pictures;
}
