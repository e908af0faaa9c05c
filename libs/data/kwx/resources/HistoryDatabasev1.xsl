<?xml version="1.0" encoding="UTF-8"?>
<!-- Converts the history database into KWX v2. -->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:hd="http://velmor.example/xmlschemas/HistoryDatabase/v1"
                xmlns="http://velmor.example/xmlschemas/KorrimoDatabase/v2"
                exclude-result-prefixes="hd">
  <xsl:import href="OlderKinds.xsl"/>

  <xsl:template match="hd:HistoryDatabase" mode="database">
    <Folders>
      <History><xsl:apply-templates select="*" mode="folders"/></History>
    </Folders>
    <Activities><xsl:apply-templates select="*" mode="list"/></Activities>
  </xsl:template>

  <xsl:template match="hd:Lap | hd:Transition">
    <xsl:element name="{local-name()}">
      <xsl:apply-templates select="@* | *[not(self::hd:Track or self::hd:Notes)]"/>
      <Intensity>Active</Intensity>
      <TriggerMethod>Manual</TriggerMethod>
      <xsl:apply-templates select="hd:Track | hd:Notes"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="hd:Position">
    <Position><xsl:apply-templates select="hd:LatitudeDegrees | hd:LongitudeDegrees"/></Position>
    <xsl:apply-templates select="hd:AltitudeMeters"/>
  </xsl:template>
</xsl:stylesheet>
