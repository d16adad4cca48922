// The two limits of an order's scope, as ORDSCOPE (tables.h) names them and
// the work areas below it keep them (work_area.h).
#pragma once

namespace tables {

// Top: the lowest key in range; Bottom: the highest, compared over its
// own length.
enum class ScopeLimit { Top, Bottom };

}  // namespace tables
