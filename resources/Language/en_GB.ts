<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>QObject</name>
    <message><source>common.tab-home</source><translation>Trang chủ</translation></message>
    <message><source>common.tab-moment</source><translation>Khoảnh khắc</translation></message>
    <message><source>common.tab-management</source><translation>Quản lý</translation></message>
</context>
</TS>
