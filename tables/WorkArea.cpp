#include "WorkArea.h"

#include "RuntimeError.h"

#include <array>

namespace pumo {

namespace {

TFileSystem* pDriverFiles = nullptr;
std::array<std::unique_ptr<TWorkArea>, kMaxWorkAreas + 1> aAreas;  // [0] unused
int nSelected = 0;
unsigned long nLastSerial = 0;

}  // namespace

void SetDriverFiles(TFileSystem* oFiles) { pDriverFiles = oFiles; }

TNewWorkArea::TNewWorkArea() : nPrevious(nSelected) {
    if (!pDriverFiles) return;
    for (int i = 1; i <= kMaxWorkAreas; ++i) {
        if (aAreas[i]) continue;
        aAreas[i] = std::make_unique<TWorkArea>();
        aAreas[i]->nNumber = nNumber = i;
        aAreas[i]->nSerial = nSerial = ++nLastSerial;
        aAreas[i]->oFiles = pDriverFiles;
        nSelected = i;
        return;
    }
}

TNewWorkArea::~TNewWorkArea() {
    if (Get()) aAreas[nNumber].reset();  // closes its table
    // Released in turn, areas give the selection back; one released out of
    // turn leaves the selection of another alone.
    if (nNumber != 0 && nSelected == nNumber) nSelected = nPrevious;
}

TWorkArea* TNewWorkArea::Get() const {
    // The shut-down may have released the area already.
    if (nNumber == 0 || !aAreas[nNumber] || aAreas[nNumber]->nSerial != nSerial) return nullptr;
    return aAreas[nNumber].get();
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
