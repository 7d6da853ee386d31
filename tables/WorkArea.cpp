#include "WorkArea.h"

#include "RuntimeError.h"

#include <array>

namespace pumo {

namespace {

TFileSystem* pDriverFiles = nullptr;
std::array<std::unique_ptr<TWorkArea>, kMaxWorkAreas + 1> aAreas;  // [0] unused
int nSelected = 0;

}  // namespace

void SetDriverFiles(TFileSystem* oFiles) { pDriverFiles = oFiles; }

TNewWorkArea::TNewWorkArea() : nPrevious(nSelected) {
    if (!pDriverFiles) return;
    for (int i = 1; i <= kMaxWorkAreas; ++i) {
        if (aAreas[i]) continue;
        aAreas[i] = std::make_unique<TWorkArea>();
        pArea = aAreas[i].get();
        pArea->nNumber = i;
        pArea->oFiles = pDriverFiles;
        nSelected = i;
        return;
    }
}

TNewWorkArea::~TNewWorkArea() {
    if (TWorkArea* pMine = Get()) aAreas[pMine->nNumber].reset();  // closes its table
    nSelected = nPrevious;
}

TWorkArea* TNewWorkArea::Get() const {
    // The shut-down may have released the area already.
    if (pArea && aAreas[pArea->nNumber].get() == pArea) return pArea;
    return nullptr;
}

int SelectedArea() { return nSelected; }

std::size_t AreasInUse() {
    std::size_t nUsed = 0;
    for (const auto& oArea : aAreas) nUsed += oArea ? 1 : 0;
    return nUsed;
}

void CloseAllAreas() {
    for (auto& oArea : aAreas) {
        if (!oArea) continue;
        if (oArea->oTable) {
            try {
                oArea->oTable->Close();
            } catch (const TAbandon&) {
                // Quit while a pending header was reported: close the rest anyway.
            }
        }
        oArea.reset();
    }
    nSelected = 0;
}

}  // namespace pumo
