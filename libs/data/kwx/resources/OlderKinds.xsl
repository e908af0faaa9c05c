<?xml version="1.0" encoding="UTF-8"?>
<!-- The rules that the conversions of KWX v1, the history database and the workout database share.

     All three keep their items inside folders, where KWX v2 has flat lists and folders that refer to them. So a
     folder tree is walked twice: in the mode "folders", and in the mode "list". References and list entries come
     out in the same order, which lets the program tell apart items that have one start time or one name. -->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
                xmlns:ko="http://velmor.example/xmlschemas/KorrimoDatabase/v1"
                xmlns:hd="http://velmor.example/xmlschemas/HistoryDatabase/v1"
                xmlns:wd="http://velmor.example/xmlschemas/WorkoutDatabase/v1"
                xmlns="http://velmor.example/xmlschemas/KorrimoDatabase/v2"
                exclude-result-prefixes="ko hd wd">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/">
    <KorrimoDatabase xsi:schemaLocation="http://velmor.example/xmlschemas/KorrimoDatabase/v2 http://velmor.example/xmlschemas/KorrimoDatabasev2.xsd">
      <xsl:apply-templates select="*" mode="database"/>
    </KorrimoDatabase>
  </xsl:template>

  <!-- Unless a rule says otherwise, an element keeps its name and content and only changes its namespace. -->

  <xsl:template match="*">
    <xsl:element name="{local-name()}">
      <xsl:apply-templates select="@* | *"/>
      <xsl:if test="not(*)"><xsl:value-of select="."/></xsl:if>
    </xsl:element>
  </xsl:template>

  <xsl:template match="@*">
    <xsl:copy/>
  </xsl:template>

  <xsl:template match="@xsi:type[contains(., ':')]">
    <xsl:attribute name="xsi:type"><xsl:value-of select="substring-after(., ':')"/></xsl:attribute>
  </xsl:template>

  <xsl:template match="ko:Extensions">
    <Extensions><xsl:copy-of select="*"/></Extensions>
  </xsl:template>

  <!-- Values that KWX v2 forbids. -->

  <xsl:template match="ko:HeartRateBpm | ko:AverageHeartRateBpm | ko:MaximumHeartRateBpm |
                       hd:HeartRateBpm | hd:AverageHeartRateBpm">
    <xsl:if test="number() != 0">
      <xsl:element name="{local-name()}">
        <Value><xsl:value-of select="."/></Value>
      </xsl:element>
    </xsl:if>
  </xsl:template>

  <!-- A workout step cannot do without its heart rate, so it gets the least that is allowed. -->
  <xsl:template match="ko:Value[. = 0][contains(../@xsi:type, 'BeatsPerMinute')] |
                       wd:Value[. = 0][contains(../@xsi:type, 'BeatsPerMinute')]">
    <Value>1</Value>
  </xsl:template>

  <xsl:template match="ko:Cadence[. = 255]">
    <Cadence>254</Cadence>
  </xsl:template>

  <xsl:template match="ko:LongitudeDegrees[. = 180] | hd:LongitudeDegrees[. = 180]">
    <LongitudeDegrees>-180</LongitudeDegrees>
  </xsl:template>

  <!-- Folders. -->

  <xsl:template match="*" mode="folders">
    <xsl:element name="{local-name()}">
      <xsl:copy-of select="@Name"/>
      <xsl:apply-templates select="*" mode="folders"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="ko:Week | ko:Notes | ko:Extensions | hd:Week | hd:Notes" mode="folders">
    <xsl:apply-templates select="."/>
  </xsl:template>

  <xsl:template match="ko:Run | hd:Run" mode="folders">
    <ActivityRef><xsl:call-template name="start-time-id"/></ActivityRef>
  </xsl:template>

  <xsl:template match="ko:MultiSportSession | hd:MultiSportSession" mode="folders">
    <MultisportActivityRef><xsl:call-template name="start-time-id"/></MultisportActivityRef>
  </xsl:template>

  <xsl:template match="ko:Workout | wd:Workout" mode="folders">
    <WorkoutNameRef><Id><xsl:value-of select="ko:Name | wd:Name"/></Id></WorkoutNameRef>
  </xsl:template>

  <xsl:template match="ko:Course" mode="folders">
    <CourseNameRef><Id><xsl:value-of select="ko:Name"/></Id></CourseNameRef>
  </xsl:template>

  <!-- When the first lap of a run or session starts. -->
  <xsl:template name="start-time-id">
    <Id>
      <xsl:value-of select="ko:Lap/@StartTime | ko:FirstSport/ko:Run/ko:Lap/@StartTime |
                            hd:Lap/@StartTime | hd:FirstSport/hd:Run/hd:Lap/@StartTime"/>
    </Id>
  </xsl:template>

  <!-- Lists. An item's sport is the element name of its top folder. -->

  <xsl:template match="*" mode="list">
    <xsl:param name="sport" select="local-name()"/>
    <xsl:apply-templates select="ko:Folder | hd:Folder | wd:Folder" mode="list">
      <xsl:with-param name="sport" select="$sport"/>
    </xsl:apply-templates>
    <xsl:apply-templates select="ko:Run | ko:MultiSportSession | ko:Workout | ko:Course |
                                 hd:Run | hd:MultiSportSession | wd:Workout">
      <xsl:with-param name="sport" select="$sport"/>
    </xsl:apply-templates>
  </xsl:template>

  <xsl:template match="ko:Run | hd:Run">
    <xsl:param name="sport" select="../@Sport"/>
    <Activity Sport="{$sport}">
      <xsl:call-template name="start-time-id"/>
      <xsl:apply-templates select="*"/>
    </Activity>
  </xsl:template>

  <xsl:template match="ko:MultiSportSession | hd:MultiSportSession">
    <MultiSportSession>
      <xsl:call-template name="start-time-id"/>
      <xsl:apply-templates select="*"/>
    </MultiSportSession>
  </xsl:template>

  <!-- The sport of a leg moves to its activity. -->
  <xsl:template match="@Sport"/>

  <xsl:template match="ko:Workout | wd:Workout">
    <xsl:param name="sport"/>
    <Workout Sport="{$sport}"><xsl:apply-templates select="*"/></Workout>
  </xsl:template>
</xsl:stylesheet>
