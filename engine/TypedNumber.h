#pragma once

#include <QString>

// Numbers the operator types into boxes are read by their leading numeric part, the way the
// program has always read them: "05" is 5, "2.5人" is 2.5, "abc" and "" are 0.
namespace TypedNumber {

double value(const QString &text);
// The whole part used by the per-line and count checks (rounded towards minus infinity).
double wholePart(double value);

} // namespace TypedNumber
