// Entry point of the desktop game; replaced by the real window and the headless driver.
int main() { return 0; }
