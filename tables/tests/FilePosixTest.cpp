// What the POSIX file implementation makes of a held, read-only or unusual file.
#include "DbCreate.h"
#include "FileApi.h"

#include "TableTestKit.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pumo::test {
namespace {

class FilePosix : public TableTest {};

// While it lives, root loses the right to write files that deny it (as
// everyone else), and gets it back afterwards.
class TNoOverride {
public:
    // Only the effective set is reduced. The permitted set keeps both capabilities, which is what
    // lets the destructor raise them again. Version 3 of the interface uses two 32-bit words, and
    // both capabilities lie in the first. The zeroed pid in the header means the calling thread.
    TNoOverride() {
        oHeader.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &oHeader, aSaved) != 0) return;
        __user_cap_data_struct aLess[2] = {aSaved[0], aSaved[1]};
        aLess[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_FOWNER));
        lDropped = syscall(SYS_capset, &oHeader, aLess) == 0;
    }
    ~TNoOverride() {
        if (lDropped) syscall(SYS_capset, &oHeader, aSaved);
    }
    // Also true for a non-root user, who has no override to give up. It is false only for root
    // when the capability calls failed.
    bool Dropped() const { return lDropped || geteuid() != 0; }

private:
    __user_cap_header_struct oHeader{};
    __user_cap_data_struct aSaved[2]{};
    bool lDropped = false;
};

TEST_F(FilePosix, FileLockedByAnotherHolderIsInUseAndKeepsItsContents) {
    const TBytes aOld = {'o', 'l', 'd'};
    WriteFile("cliente.dbf", aOld);
    const int nHolder = open("cliente.dbf", O_RDWR);
    ASSERT_GE(nHolder, 0);
    // The lock belongs to this open file, so another open of the same path conflicts with it even
    // within one process. It is advisory, so ReadFile can still check the contents while it is
    // held.
    ASSERT_EQ(flock(nHolder, LOCK_EX), 0);

    int nRaised = 0;
    oHandler.bAnswer = [&](TError& oError) {
        EXPECT_EQ(oError.nOsCode, OS_SHARING_VIOLATION);
        EXPECT_EQ(ReadFile("cliente.dbf"), aOld);
        // Closing the descriptor releases the lock. Three attempts fail, and the retry after the
        // third error succeeds.
        if (++nRaised == 3) close(nHolder);
        return EAnswer::Retry;
    };
    EXPECT_TRUE(DBCREATE("cliente", CustomersStructure()));
    EXPECT_EQ(nRaised, 3);
    EXPECT_EQ(ReadFile("cliente.dbf"), CustomersGolden());
}

TEST_F(FilePosix, ReadOnlyFileIsAccessDeniedUntilMadeWritable) {
    const TBytes aOld = {'o', 'l', 'd'};
    WriteFile("qalmovs.dbf", aOld);
    ASSERT_EQ(chmod("qalmovs.dbf", 0444), 0);
    {
        TNoOverride oAsAnyone;
        // Root that keeps its override could open the file despite mode 0444, and no error would
        // be raised.
        if (!oAsAnyone.Dropped()) GTEST_SKIP() << "cannot give up root's override";
        // Made writable between the two attempts, as a user would.
        oHandler.bAnswer = [&](TError&) {
            // The handler records an error before asking for the answer, so the size already
            // counts the current one: 1 on the first failure, 2 on the second. The chmod works
            // without CAP_FOWNER because this process owns the file.
            if (oHandler.aRaised.size() == 1) {
                EXPECT_EQ(ReadFile("qalmovs.dbf"), aOld);
            }
            if (oHandler.aRaised.size() == 2) chmod("qalmovs.dbf", 0644);
            return EAnswer::Retry;
        };
        EXPECT_TRUE(DBCREATE("qalmovs.dbf", MovementsStructure()));
    }
    ASSERT_EQ(oHandler.aRaised.size(), 2u);
    EXPECT_EQ(oHandler.aRaised[0].nOsCode, OS_ACCESS_DENIED);
    // 32 + 20 * 32 + 3 = 675 for the 20 movement columns.
    EXPECT_EQ(ReadFile("qalmovs.dbf").size(), 675u);
}

TEST_F(FilePosix, ErrnoWithoutWindowsCodeIsMarkedAsSuch) {
    // Two links pointing at each other make the open fail with ELOOP, which is reported as the
    // errno value combined with a marker bit pattern.
    ASSERT_EQ(symlink("loop2.dbf", "loop1.dbf"), 0);
    ASSERT_EQ(symlink("loop1.dbf", "loop2.dbf"), 0);
    oHandler.bAnswer = [](TError&) { return EAnswer::Ignore; };
    EXPECT_FALSE(DBCREATE("loop1", MovementsStructure()));
    ASSERT_EQ(oHandler.aRaised.size(), 1u);
    EXPECT_EQ(oHandler.aRaised[0].nOsCode, OS_FROM_ERRNO | ELOOP);
}

}  // namespace
}  // namespace pumo::test
