// The pictures of the tree items: a closed folder, an open folder and a document page.
#pragma once

class wxImageList;

namespace zel {

// A new 16 by 16 image list with the three pictures in the order zelTreeCtrl's images name.
wxImageList* CreateTreeImages();

}  // namespace zel
