// Where things stand on screens of every shape, read from the scene dump as a player sees
// them: the trash can clear of the platforms and the buttons, and on wide screens a board that
// takes the height with the buttons beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "IdleGame.h"
#include "app/SceneDump.h"
#include "engine/render/Camera.h"
#include "gameplay/TrashMan.h"
#include "ui/SceneHelpers.h"

using namespace vantrel;

namespace {

struct Box {
    float x, y, w, h;  // window pixels from the top left
    float right() const { return x + w; }
    float bottom() const { return y + h; }
    bool overlaps(const Box& o) const { return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom(); }
};

class Layout : public test::IdleGame {
protected:
    // The dump's rectangle of every entry by path (platforms also by name).
    std::map<std::string, Box> boxes() {
        std::map<std::string, Box> out;
        for (const Value& e : dumpScene(scene())) {
            if (!e.contains("rect") || e.value("alpha", 1.0) <= 0.0) continue;
            const Value& r = e["rect"];
            Box b{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
            out[e["path"].get<std::string>()] = b;
            out[e["name"].get<std::string>()] = b;
        }
        return out;
    }
    // Boots on a screen of `size` with `count` platforms and lets the board and camera settle.
    void bootWith(glm::ivec2 size, int count) {
        backend().setScreenSize(size);
        boot();
        while (platforms().platformCount() < count) platforms().givePlatform(1);
        seconds(1.5);
    }
    // Drags the loot of platform 0 a little and holds it until the can has slid in.
    void showTheCan() {
        if (!platform(0)->loot()) put(1, 0);
        seconds(0.5);
        Camera* cam = CameraFinder::Main();
        glm::vec2 from(cam->worldToScreenPoint(platform(0)->loot()->transform().position()));
        backend().mouseMove(from);
        backend().mouseDown();
        frames(2);
        for (int i = 1; i <= 10; ++i) {
            backend().mouseMove(from + glm::vec2(0, 6.0f * i));
            frames(1);
        }
        seconds(1.0);
        ASSERT_TRUE(Game::Get<TrashMan>()->visible());
    }
    // Quits and starts again on an empty data folder: a first start.
    void fresh() {
        quitAndReset();
        for (const auto& entry : std::filesystem::directory_iterator(dataDir.path())) std::filesystem::remove_all(entry);
    }
    std::vector<Box> platformBoxes(const std::map<std::string, Box>& all) {
        std::vector<Box> out;
        for (int i = 1; i <= platforms().platformCount(); ++i) {
            auto it = all.find("Platform " + std::to_string(i));
            if (it != all.end()) out.push_back(it->second);
        }
        return out;
    }
};

const char* const kButtons[] = {"coinContainer", "doubler", "settingsButton", "coinPanel", "cpsPanel"};

}  // namespace

TEST_F(Layout, TheTrashCanStandsClearOfEveryPlatformAndButton) {
    struct Case {
        glm::ivec2 size;
        int platforms;
    };
    for (Case c : {Case{{540, 960}, 4}, Case{{540, 960}, 6}, Case{{540, 960}, 8}, Case{{1440, 3040}, 8},
                   Case{{1920, 1080}, 4}, Case{{2400, 1080}, 9}}) {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + ", " + std::to_string(c.platforms) +
                     " platforms");
        bootWith(c.size, c.platforms);
        showTheCan();
        auto all = boxes();
        ASSERT_TRUE(all.count("TrashIcon/Can/Badge"));
        Box can = all["TrashIcon/Can/Badge"];
        EXPECT_GE(can.x, 0);
        EXPECT_GE(can.y, 0);
        EXPECT_LE(can.right(), c.size.x);
        EXPECT_LE(can.bottom(), c.size.y);
        std::vector<Box> board = platformBoxes(all);
        ASSERT_EQ(static_cast<int>(board.size()), c.platforms);
        for (size_t i = 0; i < board.size(); ++i) EXPECT_FALSE(can.overlaps(board[i])) << "platform " << i + 1;
        for (const char* button : kButtons) {
            if (all.count(button)) {
                EXPECT_FALSE(can.overlaps(all[button])) << button;
            }
        }
        backend().mouseUp();
        fresh();
    }
}

TEST_F(Layout, OnAWideScreenTheBoardTakesTheHeightAndTheButtonsStandBesideIt) {
    for (glm::ivec2 size : {glm::ivec2{1920, 1080}, glm::ivec2{2400, 1080}}) {
        for (int count : {4, 9}) {
            SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) + ", " + std::to_string(count));
            bootWith(size, count);
            me().loot_stats().get(5)->set("total", 1);  // the shop button shows
            seconds(1);
            auto all = boxes();
            std::vector<Box> board = platformBoxes(all);
            ASSERT_FALSE(board.empty());
            Box b = board.front();
            for (const Box& p : board) {
                float r = std::max(b.right(), p.right()), btm = std::max(b.bottom(), p.bottom());
                b.x = std::min(b.x, p.x);
                b.y = std::min(b.y, p.y);
                b.w = r - b.x;
                b.h = btm - b.y;
            }
            EXPECT_GE(b.h, 0.6f * size.y) << "the board uses the height";
            EXPECT_NEAR(b.x + b.w * 0.5f, size.x * 0.5f, size.x * 0.05f) << "centred";
            ASSERT_TRUE(all.count("coinContainer") && all.count("doubler") && all.count("shopButton"));
            Box buy = all["coinContainer"], doubler = all["doubler"], shop = all["shopButton"];
            // Right of the board, near it, level with it; the shop on its left.
            for (const Box& right : {buy, doubler}) {
                EXPECT_GT(right.x, b.right());
                EXPECT_LT(right.x - b.right(), 0.1f * size.x);
                EXPECT_GT(right.bottom(), b.y);
                EXPECT_LT(right.y, b.bottom());
            }
            EXPECT_LT(shop.right(), b.x);
            EXPECT_LT(b.x - shop.right(), 0.1f * size.x);
            EXPECT_GT(shop.bottom(), b.y);
            EXPECT_LT(shop.y, b.bottom());
            for (const Box& button : {buy, doubler, shop}) {
                EXPECT_GE(button.x, 0);
                EXPECT_LE(button.right(), size.x);
                EXPECT_FALSE(button.overlaps(b));
            }
            EXPECT_FALSE(buy.overlaps(doubler));
            fresh();
        }
    }
}
