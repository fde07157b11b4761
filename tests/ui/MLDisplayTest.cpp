/*
 * Checks that a display builds one object per token of a parsed expression and reports a single
 * completion for the whole group. The expression's leaves are handed to components built from a
 * registered template, and these record what they receive. Displaying again replaces the earlier
 * objects, and clearing leaves nothing to wait for.
 */
#include <gtest/gtest.h>

#include "engine/scene/Resources.h"
#include "support/TestSupport.h"
#include "ui/MLDisplay.h"
#include "ui/SceneHelpers.h"
#include "zml/ZorvaneMLLeaf.h"

using namespace vantrel;

namespace {

class MLDisplayTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
    }
};

}  // namespace

namespace {

struct Chicklet : Component, IMLDisplayChicklet {
    std::shared_ptr<ZorvaneMLLeaf> token;
    int calls = 0;
    bool gotCallback = false;
    void setToken(std::shared_ptr<ZorvaneMLLeaf> t) override { token = std::move(t); }
    // Calls back at once, so a whole run ends inside the display's own aToB and needs no frames.
    void aToB(std::function<void()> callback, float, float) override {
        ++calls;
        gotCallback = static_cast<bool>(callback);
        if (callback) callback();
    }
};

}  // namespace

TEST_F(MLDisplayTest, OneDisplayPerTokenAndOneCallbackAtTheEnd) {
    Resources::registerTemplate("test/chicklet", [](Scene& s, Transform* p) {
        GameObject* g = s.createObject("chicklet", p);
        g->addComponent<Chicklet>();
        return g;
    });
    auto* d = scene().createObject("display")->addComponentWith<MLDisplay>([](MLDisplay& m) {
        m._tokenPrefab = "test/chicklet";
    });
    auto ml = ZorvaneML::Make(R"([{"type":"cell","rowSet":"currencies","rowKey":1,"column":"amount","target":1},
                                  {"type":"cell","rowSet":"currencies","rowKey":2,"column":"amount","target":2},
                                  {"type":"cell","rowSet":"currencies","rowKey":3,"column":"amount","target":3}])");
    d->display(ml, true);
    ASSERT_EQ(d->tokens().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto* c = d->tokens()[i]->getComponent<Chicklet>();
        // This compares pointers: the component holds the very leaf of the expression, in the same
        // order.
        EXPECT_EQ(c->token, ml->tokens()->at(i));
        EXPECT_EQ(d->tokens()[i]->transform().parent(), &d->transform());
    }
    int called = 0;
    // The callback travels with the last token and the first gets none. Passing it to all three
    // would have counted 3.
    d->aToB([&] { ++called; }, 1.0f, 1.0f);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(d->tokens()[2]->getComponent<Chicklet>()->gotCallback);
    EXPECT_FALSE(d->tokens()[0]->getComponent<Chicklet>()->gotCallback);

    d->display(ml, true);  // replaces the old displays
    // Gives the replaced objects a frame to leave the parent, otherwise six children could be
    // counted.
    frames(1);
    EXPECT_EQ(d->tokens().size(), 3u);
    EXPECT_EQ(d->gameObject().transform().childCount(), 3);
    d->clear();
    // With no tokens left there is nobody to pass the callback to, so the display calls it itself
    // and a waiting caller still continues.
    d->aToB([&] { ++called; }, 1.0f, 1.0f);
    EXPECT_EQ(called, 2);
}
