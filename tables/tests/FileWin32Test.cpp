// A table file that another handle holds without sharing.
#include "DbCreate.h"

#include "TableTestKit.h"

#include <windows.h>

namespace pumo::test {
namespace {

class FileWin32 : public TableTest {
protected:
    // Opens the file as another program would, sharing nothing, with content.
    HANDLE Hold(const char* cName) {
        // A share mode of 0 makes further opens fail, even for reading, until this handle is
        // closed. The caller owns the handle and has to close it.
        HANDLE hHolder = CreateFileA(cName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(hHolder, INVALID_HANDLE_VALUE);
        // The call below needs its leading colons: the kit's own WriteFile in this namespace would
        // otherwise hide the Win32 function.
        DWORD nWritten = 0;
        ::WriteFile(hHolder, "old", 3, &nWritten, nullptr);
        EXPECT_EQ(nWritten, 3u);
        return hHolder;
    }
};

TEST_F(FileWin32, HeldFileIsRetriedUntilTheHolderClosesIt) {
    HANDLE hHolder = Hold("cliente.dbf");
    int nRaised = 0;
    oHandler.bAnswer = [&](TError& oError) {
        EXPECT_EQ(oError.nOsCode, static_cast<std::uint32_t>(ERROR_SHARING_VIOLATION));
        // The error carries the number of earlier failed tries, so it reads 0, 1 and 2 over the
        // three raises.
        EXPECT_EQ(oError.nTries, nRaised);
        if (++nRaised == 3) CloseHandle(hHolder);
        return EAnswer::Retry;
    };
    EXPECT_TRUE(DBCREATE("cliente", CustomersStructure()));
    EXPECT_EQ(nRaised, 3);
    EXPECT_EQ(ReadFile("cliente.dbf"), CustomersGolden());
}

TEST_F(FileWin32, HeldFileKeepsItsContentsWhenIgnored) {
    HANDLE hHolder = Hold("cliente.dbf");
    oHandler.bAnswer = [](TError&) { return EAnswer::Ignore; };
    EXPECT_FALSE(DBCREATE("cliente", CustomersStructure()));
    // The holder has to go before the contents are read, because ReadFile could not open the file
    // while it is held.
    CloseHandle(hHolder);
    ASSERT_EQ(oHandler.aRaised.size(), 1u);
    // The literal value of ERROR_SHARING_VIOLATION.
    EXPECT_EQ(oHandler.aRaised[0].nOsCode, 32u);
    EXPECT_EQ(ReadFile("cliente.dbf"), (TBytes{'o', 'l', 'd'}));
}

}  // namespace
}  // namespace pumo::test
