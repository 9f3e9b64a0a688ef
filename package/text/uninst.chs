[Uninstall]
CodePage=936
Title=删除鼠标驱动程序
Confirm=确实要删除 %s 及其所有组件吗？
Done=已删除鼠标驱动程序。请重新启动 Windows 以完成。
Failed=某些组件无法删除。请重新启动 Windows，然后再次运行卸载程序。
AtRestart=已删除鼠标驱动程序，但部分文件正在使用，将在 Windows 重新启动时删除。请重新启动 Windows 以完成。
