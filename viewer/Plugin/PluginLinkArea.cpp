/*
 * Describes link areas in page millimetres: each area is a rectangle or a polygon whose bounding
 * box is kept as Rect, so a hit test rejects points outside the box before running the polygon's
 * winding test. A list of areas either owns them and deletes them on Clear, or only points at
 * areas owned elsewhere; each adding method throws when used on the wrong kind of list.
 */
#include "viewer/Plugin/PluginLinkArea.h"

#include <algorithm>

#include "platform/Cp1251.h"
#include "platform/StrUtils.h"

namespace {

bool IsEmpty(const TPluginRect& r) {
  return r.Left >= r.Right || r.Top >= r.Bottom;
}

// > 0 when p lies left of the line from a to b (y grows downwards, so "left" is seen from above).
double IsLeft(const TPluginPoint& a, const TPluginPoint& b, double x, double y) {
  return (b.X - a.X) * (y - a.Y) - (x - a.X) * (b.Y - a.Y);
}

}  // namespace

TPluginPoligon::TPluginPoligon(int n, const TPluginPoint* points) {
  if (points && n > 0) Points.assign(points, points + n);
}

TPluginPoligon TPluginPoligon::CreateRect(const TPluginRect& rect) {
  TPluginPoligon polygon;
  polygon.Points = {
      {rect.Left, rect.Top}, {rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left, rect.Bottom}};
  return polygon;
}

TPluginRect TPluginPoligon::GetBounds() const {
  // An empty polygon yields an all-zero rectangle, which IsEmpty treats as empty, so it never
  // hits.
  if (Points.empty()) return {};
  TPluginRect bounds{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
  for (const TPluginPoint& p : Points) {
    bounds.Left = std::min(bounds.Left, p.X);
    bounds.Top = std::min(bounds.Top, p.Y);
    bounds.Right = std::max(bounds.Right, p.X);
    bounds.Bottom = std::max(bounds.Bottom, p.Y);
  }
  return bounds;
}

std::vector<TPoint> TPluginPoligon::ToPoints(double scaleX, double scaleY, double offsetX,
                                             double offsetY) const {
  std::vector<TPoint> out;
  out.reserve(Points.size());
  for (const TPluginPoint& p : Points)
    out.push_back({RoundHalfEven(offsetX + scaleX * p.X), RoundHalfEven(offsetY + scaleY * p.Y)});
  return out;
}

bool TPluginPoligon::Contains(double x, double y) const {
  if (Points.empty()) return false;
  // An edge that crosses the point's row with Y rising and has the point on its left adds 1; one
  // crossing with Y falling and the point on its right subtracts 1. For the square
  // (0,0),(10,0),(10,10),(0,10) and point (5,5), only the edge from (10,0) to (10,10) counts,
  // giving 1, inside; for (15,5) no edge counts, giving 0, outside.
  int winding = 0;
  const TPluginPoint* a = &Points.back();
  for (const TPluginPoint& b : Points) {
    if (a->Y <= y) {
      if (b.Y > y && IsLeft(*a, b, x, y) > 0) ++winding;
    } else if (b.Y <= y && IsLeft(*a, b, x, y) < 0) {
      --winding;
    }
    a = &b;
  }
  return winding != 0;
}

std::unique_ptr<TPluginLinkArea> TPluginLinkArea::CreatePolygon(int n, const TPluginPoint* points) {
  std::unique_ptr<TPluginLinkArea> area(new TPluginLinkArea);
  area->Polygon = std::make_unique<TPluginPoligon>(n, points);
  // Fewer than three points enclose no area, so such an area hit-tests by its bounding box alone:
  // points (1,1) and (4,3) hit anywhere in Left 1, Top 1, Right 4, Bottom 3.
  area->IsPolygon = area->Polygon->Points.size() > 2;
  area->Rect = area->Polygon->GetBounds();
  return area;
}

std::unique_ptr<TPluginLinkArea> TPluginLinkArea::CreateRect(const TPluginPoint corners[2]) {
  std::unique_ptr<TPluginLinkArea> area(new TPluginLinkArea);
  // Stored as given: a plug-in names the top-left corner first, and one that
  // does not gets an inverted rectangle, which never hits.
  area->Rect = {corners[0].X, corners[0].Y, corners[1].X, corners[1].Y};
  return area;
}

const TPluginPoligon& TPluginLinkArea::GetPolygon() {
  // A rectangle area gets its polygon built on first request and kept.
  if (!Polygon) Polygon = std::make_unique<TPluginPoligon>(TPluginPoligon::CreateRect(Rect));
  return *Polygon;
}

bool TPluginLinkArea::HitTest(double x, double y) const {
  if (IsEmpty(Rect)) return false;
  // Left and Top are inside and Right and Bottom outside, so two boxes sharing an edge never both
  // claim a point on it.
  if (x < Rect.Left || x >= Rect.Right || y < Rect.Top || y >= Rect.Bottom) return false;
  return !IsPolygon || Polygon->Contains(x, y);
}

TPluginLinkArea* TPluginLinkAreaList::Items(int i) const {
  if (i < 0 || i >= Count()) throw Exception(Format("Номер %d вне списка."_cp.c_str(), i));
  return areas_[std::size_t(i)];
}

void TPluginLinkAreaList::Add(std::unique_ptr<TPluginLinkArea> area) {
  if (!owns_) throw Exception("Список ссылок не может владеть областью ссылки."_cp);
  areas_.push_back(area.release());
}

void TPluginLinkAreaList::Add(TPluginLinkArea* area) {
  if (owns_) throw Exception("Список, владеющий своими областями ссылок, не может ссылаться на чужие."_cp);
  areas_.push_back(area);
}

void TPluginLinkAreaList::Clear() {
  if (owns_) {
    for (TPluginLinkArea* area : areas_) delete area;
  }
  areas_.clear();
}

void TPluginLinkAreaList::Assign(const TPluginLinkAreaList& other) {
  if (owns_) throw Exception("Список, владеющий своими областями ссылок, не может ссылаться на чужие."_cp);
  areas_ = other.areas_;
}

int TPluginLinkAreaList::HitAll(double x, double y, TPluginLinkAreaList& target) const {
  if (target.OwnsObjects()) throw Exception("HitList mast not owns objects");
  target.Clear();
  const auto hit =
      std::find_if(areas_.begin(), areas_.end(), [&](auto* area) { return area->HitTest(x, y); });
  // The target gets at most one area, the first in list order whose test passes.
  if (hit != areas_.end()) target.Add(*hit);
  return target.Count();
}

bool TPluginLinkAreaList::AnyHit(double x, double y) const {
  return std::any_of(areas_.rbegin(), areas_.rend(), [&](auto* area) { return area->HitTest(x, y); });
}
