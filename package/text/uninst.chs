[Uninstall]
Title=删除鼠标驱动程序
Confirm=确实要删除鼠标驱动程序及其所有组件吗？
Done=已删除鼠标驱动程序。请重新启动 Windows 以完成。
