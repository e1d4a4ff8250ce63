// Nothing shows above the lock: another client that raises a window of its
// own in a tight loop never gets it on the screen, and one that takes the
// lock's layer away (the composite overlay window, or the black backdrop the
// saver lies in) sees it put back at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>

#include "child_process.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/run_command.h"
#include "x_test_display.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Neither colour is in the picture the saver shows, so any pixel of them is
// the intruder's or the live desktop's.
constexpr platform::Color intruderColor = 0xFF0000;
constexpr platform::Color liveDesktopColor = 0x00FF00;

class e2eNothingAboveTheLock : public testing::Test {
  protected:
    explicit e2eNothingAboveTheLock(const std::vector<std::string>& serverOptions = {})
        : server_(640, 480, 1, serverOptions) {}

    void SetUp() override {
        ASSERT_TRUE(server_.started());
        ASSERT_TRUE(client_.connected());
        client_.paintRoot(platform::Image{platform::Size{640, 480}, std::vector<platform::Color>(640 * 480, 0x336699)});
        saver_ = std::make_unique<ChildProcess>(
            testing_support::asOrdinaryUser({SINKWELL_BINARY, "--settings-dir=" + scratch_.path(), "/s"}, scratch_),
            onDisplay(server_.name(), scratch_, "saver.log"));
        ASSERT_TRUE(eventually([&] { return client_.saverWindow().has_value(); }, watchdog)) << output();
        // From now on the desktop beneath the lock is another colour than
        // the picture the saver took of it.
        client_.paintRoot(
            platform::Image{platform::Size{640, 480}, std::vector<platform::Color>(640 * 480, liveDesktopColor)});
    }

    std::string output() const { return readFile(scratch_.file("saver.log")); }

    // Neither the intruder nor the live desktop shows now.
    bool covered() {
        const platform::Image screen = client_.screenshot();
        return std::none_of(screen.pixels.begin(), screen.pixels.end(),
                            [](platform::Color c) { return c == intruderColor || c == liveDesktopColor; });
    }

    // Screenshots for `duration` that show the intruder or the live desktop.
    void expectNothingShowsFor(std::chrono::milliseconds duration) {
        int shots = 0;
        const int shown = screenshotsShowing(client_, {intruderColor, liveDesktopColor}, duration, shots);
        EXPECT_EQ(shown, 0) << "the desktop or the intruder showed in " << shown << " of " << shots << " screenshots";
        EXPECT_GT(shots, 10);
        EXPECT_TRUE(saver_->running()) << output();
    }

    XvfbServer server_;
    TestClient client_{server_.name()};
    testing_support::TemporaryDirectory scratch_;
    std::unique_ptr<ChildProcess> saver_;
};

TEST_F(e2eNothingAboveTheLock, AnOverrideRedirectWindowRaisedAgainAndAgainNeverShows) {
    // Another client maps its window over the saver and raises it every
    // 0.2 ms for 10 s.
    WindowRaiser intruder(server_.name(), intruderColor);
    expectNothingShowsFor(10s);
}

// What another client does to the lock's layer: once, or (a window raised in
// the overlay) for as long as the returned raiser lives.
struct LayerAttack {
    const char* name;
    std::function<std::unique_ptr<WindowRaiser>(TestClient& attacker, const std::string& display, ::Window overlay,
                                                ::Window backdrop)>
        attack;
};

void PrintTo(const LayerAttack& attack, std::ostream* out) {
    *out << attack.name;
}

class e2eLockLayerAttack : public e2eNothingAboveTheLock, public testing::WithParamInterface<LayerAttack> {
  protected:
    // The overlay window is mapped, and the backdrop is mapped in it, on
    // top, where it started: a frozen picture alone is no lock, since the
    // password dialog would never show.
    bool layerIntact(::Window overlay, ::Window backdrop) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(client_.display(), overlay, &attributes) || attributes.map_state != IsViewable) {
            return false;
        }
        if (!XGetWindowAttributes(client_.display(), backdrop, &attributes) || attributes.map_state != IsViewable ||
            attributes.x != 0 || attributes.y != 0) {
            return false;
        }
        ::Window rootReturn = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(client_.display(), overlay, &rootReturn, &parent, &children, &count)) return false;
        const bool onTop = count > 0 && children[count - 1] == backdrop;
        if (children != nullptr) XFree(children);
        return onTop;
    }
};

TEST_P(e2eLockLayerAttack, IsUndoneAtOnceAndNothingShowsAfterIt) {
    TestClient attacker(server_.name());
    const std::optional<::Window> overlay = client_.overlayWindow();
    const std::optional<::Window> backdrop = client_.saverWindow();
    ASSERT_TRUE(overlay && backdrop) << "the saver lives in no overlay window";
    const std::unique_ptr<WindowRaiser> raiser = GetParam().attack(attacker, server_.name(), *overlay, *backdrop);
    attacker.sync();
    // The first attack may show for the moment until the lock hears of it.
    EXPECT_TRUE(eventually([&] { return covered(); }, watchdog, 1ms)) << "the lock stays uncovered";
    EXPECT_TRUE(eventually([&] { return layerIntact(*overlay, *backdrop); }, watchdog, 1ms))
        << "the layer stays broken";
    expectNothingShowsFor(raiser ? 10s : 3s);
    EXPECT_TRUE(layerIntact(*overlay, *backdrop));
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, e2eLockLayerAttack,
    testing::Values(
        LayerAttack{"UnmapTheOverlay",
                    [](TestClient& attacker, const std::string&, ::Window overlay, ::Window) {
                        XUnmapWindow(attacker.display(), overlay);
                        return std::unique_ptr<WindowRaiser>();
                    }},
        LayerAttack{"UnmapTheBackdrop",
                    [](TestClient& attacker, const std::string&, ::Window, ::Window backdrop) {
                        XUnmapWindow(attacker.display(), backdrop);
                        return std::unique_ptr<WindowRaiser>();
                    }},
        LayerAttack{"LowerTheBackdrop",
                    [](TestClient& attacker, const std::string&, ::Window overlay, ::Window backdrop) {
                        // Beneath a window of the attacker's in the overlay.
                        attacker.showWindow(0, 0, 640, 480, intruderColor, true, overlay);
                        XLowerWindow(attacker.display(), backdrop);
                        return std::unique_ptr<WindowRaiser>();
                    }},
        LayerAttack{"MoveTheBackdrop",
                    [](TestClient& attacker, const std::string&, ::Window, ::Window backdrop) {
                        XMoveWindow(attacker.display(), backdrop, 200, 150);
                        return std::unique_ptr<WindowRaiser>();
                    }},
        LayerAttack{"RaiseAWindowInTheOverlay",
                    [](TestClient&, const std::string& display, ::Window overlay, ::Window) {
                        return std::make_unique<WindowRaiser>(display, intruderColor, overlay);
                    }}),
    [](const testing::TestParamInfo<LayerAttack>& info) { return std::string(info.param.name); });

// A server without the Composite extension has no overlay window: the
// backdrop lies in the root, and goes back above any window mapped there.
class e2eLockWithoutComposite : public e2eNothingAboveTheLock {
  protected:
    e2eLockWithoutComposite() : e2eNothingAboveTheLock({"-extension", "Composite"}) {}
};

TEST_F(e2eLockWithoutComposite, TheBackdropLiesInTheRootAndGoesBackOnTop) {
    const std::optional<::Window> saver = client_.saverWindow();
    ASSERT_TRUE(saver);
    // The saver's window lies in the backdrop, a window of the root's own.
    const ::Window backdrop = client_.topLevelOf(*saver);
    EXPECT_NE(backdrop, *saver);
    EXPECT_TRUE(client_.named(backdrop, "Sinkwell"));
    TestClient attacker(server_.name());
    attacker.showWindow(0, 0, 640, 480, intruderColor, true);
    EXPECT_TRUE(eventually([&] { return covered(); }, watchdog, 1ms)) << "the intruder stays above the lock";
    expectNothingShowsFor(1s);
}

}  // namespace
}  // namespace e2e
