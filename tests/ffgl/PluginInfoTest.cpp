/*
 * Checks the plugin info record built by CFFGLPluginInfo. The unique ID and name are copied into
 * fixed 4- and 16-byte fields with no terminator: they are cut at the field size, zero-padded when
 * shorter, and all zero when null. The description and about texts are copied, so the caller's
 * strings may change afterwards. The object is the registered info only while it is alive.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "CFFGLPluginInfo.h"

namespace {

// Never makes an instance; only its address is compared, through GetFactoryMethod.
FFResult noInstance(CFFGLPlugin** instance) {
    *instance = nullptr;
    return FF_FAIL;
}

// The fixed arguments 2, 1, 1, 0 come back as API version 2.1 and plugin version 1.0, as the
// second test reads them.
std::unique_ptr<CFFGLPluginInfo> makeInfo(const char* id, const char* name, const char* description = "d",
                                          const char* about = "a") {
    return std::make_unique<CFFGLPluginInfo>(noInstance, id, name, 2, 1, 1, 0, FF_EFFECT, description, about);
}

TEST(PluginInfo, IdentityFillsFixedFieldsWithoutTerminator) {
    const struct {
        const char* id;
        const char* name;
        // Exactly the bytes of the 4 and 16 character fields.
        const char idField[4];
        const char nameField[16];
    } cases[] = {
        {"Xr2M",
         "Vexlo Emberplate",
         {'X', 'r', '2', 'M'},
         {'V', 'e', 'x', 'l', 'o', ' ', 'E', 'm', 'b', 'e', 'r', 'p', 'l', 'a', 't', 'e'}},
        {"Ab", "Short", {'A', 'b', 0, 0}, {'S', 'h', 'o', 'r', 't'}},
        {"TooLong",
         "A name longer than sixteen",
         {'T', 'o', 'o', 'L'},
         {'A', ' ', 'n', 'a', 'm', 'e', ' ', 'l', 'o', 'n', 'g', 'e', 'r', ' ', 't', 'h'}},
        {nullptr, nullptr, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        const auto info = makeInfo(c.id, c.name);
        const PluginInfoStruct* p = info->GetPluginInfo();
        // "Ab" and "Short" show zero padding, since the rest of each expected array is zero.
        // "TooLong" keeps only its first 4 and 16 characters.
        EXPECT_EQ(std::memcmp(p->PluginUniqueID, c.idField, 4), 0);
        EXPECT_EQ(std::memcmp(p->PluginName, c.nameField, 16), 0);
    }
}

TEST(PluginInfo, OwnsItsTextsAndRegistersWhileAlive) {
    std::string description = "first text";
    std::string about = "maker";
    {
        const auto info = makeInfo("Xr2M", "Vexlo Emberplate", description.c_str(), about.c_str());
        // Construction registers the object; destroying it at the end of the block clears the
        // registration again.
        EXPECT_EQ(CFFGLPluginInfo::Registered(), info.get());
        // The caller's strings change after construction but the record still reads the old texts,
        // so the info holds copies.
        description.assign("changed by the caller");
        about.clear();
        const PluginExtendedInfoStruct* e = info->GetPluginExtendedInfo();
        EXPECT_STREQ(e->Description, "first text");
        EXPECT_STREQ(e->About, "maker");
        EXPECT_EQ(e->PluginMajorVersion, 1u);
        EXPECT_EQ(e->PluginMinorVersion, 0u);
        // No extended data block is attached.
        EXPECT_EQ(e->FreeFrameExtendedDataSize, 0u);
        EXPECT_EQ(e->FreeFrameExtendedDataBlock, nullptr);
        EXPECT_EQ(info->GetPluginInfo()->APIMajorVersion, 2u);
        EXPECT_EQ(info->GetPluginInfo()->APIMinorVersion, 1u);
        EXPECT_EQ(info->GetFactoryMethod(), &noInstance);
    }
    EXPECT_EQ(CFFGLPluginInfo::Registered(), nullptr);
}

}  // namespace
