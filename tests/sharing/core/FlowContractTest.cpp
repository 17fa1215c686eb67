// What every flow inherits: the defaults, the unsupported operations and the flow data.

#include "sharing/core/QZAbstractSharingFlow.h"
#include "sharing/core/QZBlockTaskFeedback.h"
#include "sharing/flows/QZAbstractImageSharingFlow.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The least a concrete flow overrides.
class MinimalFlow : public QZAbstractSharingFlow {
public:
    QZShareType shareType() const override { return QZShareType::link; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback, std::shared_ptr<QZViewController>) override {
        // The publish is over before this call returns, so the class keeps no feedback and needs
        // no cancel.
        feedback->onFinish(platform::Value());
    }
};

// Adds no behaviour, only a distinct type, so the tests can see how a subclass gets a key prefix
// of its own.
class OtherFlow : public MinimalFlow {};

class PictureFlow : public QZAbstractImageSharingFlow {};

// The flow data keys carry the class names the registry knows.
class FlowDataTest : public ::testing::Test {
protected:
    // The list after each name gives the ancestors. OtherFlow spells out its grandparent as well
    // as its parent, and isKindOfClass is later asked about that chain.
    void SetUp() override {
        platform::ClassRegistry::registerClass<MinimalFlow>("MinimalFlow", {"QZAbstractSharingFlow"});
        platform::ClassRegistry::registerClass<OtherFlow>("OtherFlow", {"MinimalFlow", "QZAbstractSharingFlow"});
        platform::ClassRegistry::registerClass<PictureFlow>("PictureFlow", {"QZAbstractImageSharingFlow"});
    }
    // The registry is reached through static calls and outlives the fixture. A name left behind
    // would change the test below that needs OtherFlow to be unregistered.
    void TearDown() override {
        for (const char* name : {"MinimalFlow", "OtherFlow", "PictureFlow"})
            platform::ClassRegistry::unregisterClass(name);
    }
};

TEST(FlowContractTest, AFlowOverridingOnlyTypeAndPublishNeedsNothingElse) {
    MinimalFlow flow;
    EXPECT_TRUE(flow.isAvailable());
    EXPECT_FALSE(flow.shouldConvert());
    EXPECT_FALSE(flow.shouldAuthorize());
    EXPECT_FALSE(flow.shouldSaveData());
    EXPECT_FALSE(flow.shouldShowAuthorizingView());
    EXPECT_FALSE(flow.canCancelAuthorization());
    EXPECT_FALSE(flow.shouldEditMessage());
    // Together with isAvailable this is the one default that is true: a minimal flow goes straight
    // to a visible publishing step.
    EXPECT_TRUE(flow.shouldShowPublishingView());
    EXPECT_FALSE(flow.canCancelPublishing());
    EXPECT_FALSE(flow.shouldOpenLinkSharing());
    EXPECT_FALSE(flow.shouldUpload());
    // These two cancels do nothing by default, whereas cancelAuthorizing and cancelPublishing
    // throw, as the next test shows.
    EXPECT_NO_THROW(flow.cancelConverting());
    EXPECT_NO_THROW(flow.cancelUploading());
    EXPECT_EQ(flow.videoTitle(), "");
}

TEST(FlowContractTest, UnsupportedDefaultsThrowTheNamedException) {
    // The base class can be instantiated, so the compiler does not demand the two required
    // overrides. A flow lacking them fails only when it is called.
    QZAbstractSharingFlow flow;
    auto feedback = QZBlockTaskFeedback::initWithBlocks({}, {}, {}, {});
    const std::string unsupported = QZAbstractSharingFlow::kUnsupportedOperation;
    const std::string inconsistency = platform::NamedException::kInternalInconsistency;
    struct Case {
        const char* operation;
        std::function<void()> call;
        std::string name;
        std::string reason;
    };
    // The two operations a concrete flow has to override report an internal inconsistency with a
    // reason. The optional ones report the unsupported operation with an empty reason. The lambdas
    // capture the flow and the feedback by reference, so both must outlive this table.
    const std::vector<Case> cases = {
        {"shareType", [&] { (void)flow.shareType(); }, inconsistency, "Not implemented"},
        {"publish", [&] { flow.publishWithFeedback(feedback, nullptr); }, inconsistency, "Not implemented"},
        {"convert", [&] { flow.convertWithFeedback(feedback); }, unsupported, ""},
        {"setShareFile", [&] { flow.setShareFile("a.png"); }, unsupported, ""},
        {"authorize", [&] { flow.authorizeWithFeedback(feedback, nullptr); }, unsupported, ""},
        {"cancelAuthorizing", [&] { flow.cancelAuthorizing(); }, unsupported, ""},
        {"upload", [&] { flow.uploadWithFeedback(feedback); }, unsupported, ""},
        {"setComment", [&] { flow.setComment("c"); }, unsupported, ""},
        {"createTemplateComment", [&] { (void)flow.createTemplateComment(); }, unsupported, ""},
        {"cancelPublishing", [&] { flow.cancelPublishing(); }, unsupported, ""},
        {"shareLink", [&] { (void)flow.shareLink(); }, unsupported, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        try {
            c.call();
            // This failure is not fatal, so the remaining rows still run.
            ADD_FAILURE() << "no exception";
        } catch (const platform::NamedException& e) {
            EXPECT_EQ(e.name(), c.name);
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
}

TEST_F(FlowDataTest, FlowDataIsKeyedByClassAndNullRemovesAKey) {
    platform::Dictionary data;
    PictureFlow picture;
    picture.setId("TEST");
    picture.setMessage("hello");
    picture.setShareFile("/tmp/p.png");
    picture.saveDataToDictionary(data);
    // The key is the class name, a dot and the field name. Comparing the whole dictionary also
    // catches a key too many.
    EXPECT_EQ(data, (platform::Dictionary{{"PictureFlow.id", "TEST"},
                                          {"PictureFlow.message", "hello"},
                                          {"PictureFlow.shareFile", "/tmp/p.png"}}));

    // Saving again into the same dictionary has to erase the old entry. Merely skipping the null
    // field would leave "hello" there to be restored later.
    picture.setMessage(std::nullopt);
    picture.saveDataToDictionary(data);
    EXPECT_FALSE(data.contains("PictureFlow.message")) << "a null message removes its key";
    EXPECT_TRUE(data.contains("PictureFlow.id"));

    // Two flows of one class share keys (the last saved wins); another class keeps apart.
    MinimalFlow first, second;
    OtherFlow other;
    first.setId("MAIL");
    second.setId("FB");
    other.setId("TW");
    // The order matters: the first save writes MinimalFlow.id as MAIL, the second overwrites it
    // with FB, and the third writes OtherFlow.id and leaves the other two prefixes alone.
    first.saveDataToDictionary(data);
    second.saveDataToDictionary(data);
    other.saveDataToDictionary(data);
    MinimalFlow restored;
    restored.restoreDataFromDictionary(data);
    EXPECT_EQ(restored.optionalId(), "FB");
    OtherFlow restoredOther;
    restoredOther.restoreDataFromDictionary(data);
    EXPECT_EQ(restoredOther.optionalId(), "TW");
    EXPECT_EQ(data.get("PictureFlow.id"), platform::Value("TEST"));
    EXPECT_EQ(data.get("OtherFlow.id"), platform::Value("TW"));
    // The relation runs from subclass to ancestor only, so the reverse question on the next line
    // is answered with false.
    EXPECT_TRUE(platform::ClassRegistry::isKindOfClass(other, "MinimalFlow"));
    EXPECT_FALSE(platform::ClassRegistry::isKindOfClass(first, "OtherFlow"));
}

TEST(FlowContractTest, AFlowClassTheRegistryDoesNotKnowKeysByItsOwnName) {
    platform::Dictionary data;
    // This test does without the fixture, so the type has no registered name. The key then falls
    // back to the base class's name rather than "OtherFlow".
    OtherFlow unregistered;
    unregistered.setId("TW");
    unregistered.saveDataToDictionary(data);
    EXPECT_EQ(data, (platform::Dictionary{{"QZAbstractSharingFlow.id", "TW"}}));
}

TEST_F(FlowDataTest, RestoringWithoutTheFlowsKeysSetsItsFieldsToNull) {
    PictureFlow flow;
    // The fields are filled first, so that nulls afterwards prove the restore cleared them and did
    // not just leave them unset.
    flow.setId("TEST");
    flow.setMessage("m");
    flow.setShareFile("/tmp/p.png");
    flow.restoreDataFromDictionary(platform::Dictionary{{"OtherFlow.id", "TW"}});
    EXPECT_EQ(flow.optionalId(), std::nullopt);
    EXPECT_EQ(flow.message(), std::nullopt);
    EXPECT_EQ(flow.shareFile(), std::nullopt);
    // A null id reads as an empty string through id(); only optionalId() tells the two apart.
    EXPECT_EQ(flow.id(), "");
}

} // namespace
