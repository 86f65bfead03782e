#pragma once

#include <QRectF>
#include <QWidget>
#include <functional>

// Small animation helpers in the phone's style: a duration in seconds, a curve
// and a completion that learns whether the animation ran to its end.
//
// Durations go through platform::Timing: with the time scale at 0 the final
// values are applied and the completion runs before the call returns, so tests
// never wait for a slide or a fade.
//
// A new animation of the same kind (frame, alpha, or the same key) on the same
// target stops the running one where it stands; its completion hears false.

namespace platform {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };
using AnimationCompletion = std::function<void(bool finished)>;

// Calls step(progress) with progress running from 0 to 1 (curve applied), last
// with exactly 1. The animation belongs to target and dies with it (no completion).
void animate(QObject* target, const QString& key, double seconds,
             std::function<void(double progress)> step, AnimationCompletion done = {},
             AnimationCurve curve = AnimationCurve::EaseInOut);

void animateFrame(QWidget* view, const QRectF& to, double seconds, AnimationCompletion done = {},
                  AnimationCurve curve = AnimationCurve::EaseInOut);
void animateAlpha(QWidget* view, double to, double seconds, AnimationCompletion done = {},
                  AnimationCurve curve = AnimationCurve::EaseInOut);

// Stops every running animation of target where it stands (completions hear false).
void removeAnimations(QObject* target);
// Jumps every running animation of target to its end (completions hear true).
void finishAnimations(QObject* target);
bool isAnimating(QObject* target, const QString& key = QString());

} // namespace platform
