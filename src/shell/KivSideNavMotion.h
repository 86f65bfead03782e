#pragma once

#include <QPointF>
#include <QRectF>

// The decisions and figures behind the side-menu container's tap, drag and
// settle: fed with the container's state, the drag's translation and velocity
// and the root's position, it answers where the root goes, how long that takes
// and which state results. No widgets: the container applies the answers.
//
// Geometry is in points in the container view's coordinates; only the root
// view's x changes.
class KivSideNavMotion {
public:
    // The container's states (`c_flag`).
    enum State { Left = 0, Root = 1, Right = 2 };
    // Drag directions (`panDirection`).
    enum Direction { Leftward = 0, Rightward = 1 };

    // Slides take this long per 320 points of travel.
    static constexpr double kSlideSeconds = 0.3;
    static constexpr double kLeftSlideSeconds = 0.8;
    static constexpr double kSlideReferenceWidth = 320.0;
    // A drag begins only below this signed horizontal velocity (points/s).
    static constexpr double kDragBeginMaxVelocity = 600.0;
    // A release above this speed (points/s) settles with an overshoot.
    static constexpr double kFastReleaseSpeed = 800.0;
    // How far the overshoot passes the resting place.
    static constexpr double kOvershoot = 5.0;
    // The settle's base time: the single-precision 0.3 widened to double.
    static constexpr double kSettleSeconds = double(0.3f);
    // Where the root's left edge stands while the left panel shows.
    static constexpr float kSideLeft = 200.0f;
    // Share of the root's width that stays visible while the right panel shows.
    static constexpr double kVisibleStripShare = 0.125;

    // Geometry of one container. side_r is taken once from the root's width.
    float side_l = kSideLeft;
    float side_r = 0.0f;
    double containerWidth = 0.0;
    double rootWidth = 0.0;
    bool leftAvailable = false;
    bool rightAvailable = false;

    KivSideNavMotion() = default;
    // A container whose root is as wide as the container.
    explicit KivSideNavMotion(double width);

    // ---- placing the root for a state ----
    struct Slide {
        double targetX = 0.0;
        double seconds = 0.0;
    };
    // Where the root's x goes for the state, from x, and how long that takes.
    Slide slideFor(int state, double x) const;

    // ---- recognisers ----
    // The tap closes a panel: only with a root, outside the root state, and on
    // the visible part of the root.
    static bool tapShouldBegin(bool hasRoot, int state, const QPointF& point,
                               const QRectF& rootFrame);
    // A drag begins below kDragBeginMaxVelocity (signed: every leftward drag
    // passes) and when it is more horizontal than vertical.
    static bool panShouldBegin(const QPointF& velocity, const QPointF& translation);

    // ---- drag ----
    struct Drag {
        int state = Root;
        double panOriginX = 0.0;
        QPointF panVelocity;
        int panDirection = Leftward;
    };
    // The first step of a drag: remembers where the root stood.
    static Drag dragBegan(int state, double rootX, const QPointF& velocity);

    struct DragStep {
        // The root's new x (it follows the finger).
        double x = 0.0;
        // The state changed to left: the root is placed (the left slide starts).
        bool placeRoot = false;
        // The state changed to right: the right panel goes in beneath the root.
        bool insertRightPanel = false;
    };
    // A later step; updates the drag's state, velocity and direction in place.
    DragStep dragChanged(Drag& drag, const QPointF& translation, const QPointF& velocity) const;

    // ---- release ----
    // The state the root comes to rest in after a release.
    int restingState(int panDirection, double rootX) const;

    struct Settle {
        int restingState = Root;
        bool fast = false;
        double seconds = 0.0;
        // Fraction of the time at which the overshoot is reached (fast only).
        float overshootKeyTime = 0.0f;
        double startCenterX = 0.0;
        double overshootCenterX = 0.0;
        double restCenterX = 0.0;
        // The root's x at time fraction t in [0, 1] (first segment eases in,
        // the segment out of the overshoot eases out).
        double rootXAt(double t, double width) const;
    };
    Settle settle(int panDirection, double rootX, double velocityX) const;
};
