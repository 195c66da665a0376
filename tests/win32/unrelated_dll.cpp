// A DLL that is not a WebView2 loader: what a program folder may hold under the loader's name.
extern "C" __declspec(dllexport) int velmora_unrelated() {
  return 0;
}
