<?xml version="1.0" encoding="UTF-8"?>
<!-- Keeps of a KML 2.2 document only the ground overlays, the folders, documents and network links around them, and
     the children that they use, in the order of the KML 2.2 schema. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:k="http://www.opengis.net/kml/2.2" exclude-result-prefixes="k">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>

  <xsl:template match="k:kml">
    <xsl:copy>
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates select="k:Folder|k:Document|k:NetworkLink|k:GroundOverlay"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="k:Folder|k:Document">
    <xsl:copy>
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates select="k:name[1]"/>
      <xsl:apply-templates select="k:visibility[1]"/>
      <xsl:apply-templates select="k:open[1]"/>
      <xsl:apply-templates select="k:Folder|k:Document|k:NetworkLink|k:GroundOverlay"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="k:GroundOverlay">
    <xsl:copy>
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates select="k:name[1]"/>
      <xsl:apply-templates select="k:visibility[1]"/>
      <xsl:apply-templates select="k:open[1]"/>
      <xsl:apply-templates select="k:address[1]"/>
      <xsl:apply-templates select="k:phoneNumber[1]"/>
      <xsl:apply-templates select="(k:snippet|k:Snippet)[1]"/>
      <xsl:apply-templates select="k:description[1]"/>
      <xsl:apply-templates select="k:styleUrl[1]"/>
      <xsl:apply-templates select="k:drawOrder[1]"/>
      <xsl:apply-templates select="k:Icon[1]"/>
      <xsl:apply-templates select="k:altitude[1]"/>
      <xsl:apply-templates select="k:altitudeMode[1]"/>
      <xsl:apply-templates select="k:LatLonBox[1]"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="k:Icon">
    <xsl:copy>
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates select="k:href[1]"/>
      <xsl:apply-templates select="k:refreshMode[1]"/>
      <xsl:apply-templates select="k:viewRefreshTime[1]"/>
      <xsl:apply-templates select="k:viewBoundScale[1]"/>
      <xsl:apply-templates select="k:viewFormat[1]"/>
      <xsl:apply-templates select="k:httpQuery[1]"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="k:LatLonBox">
    <xsl:copy>
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates select="k:north[1]"/>
      <xsl:apply-templates select="k:south[1]"/>
      <xsl:apply-templates select="k:east[1]"/>
      <xsl:apply-templates select="k:west[1]"/>
      <xsl:apply-templates select="k:rotation[1]"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="k:NetworkLink">
    <xsl:copy>
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates select="k:name[1]"/>
      <xsl:apply-templates select="k:visibility[1]"/>
      <xsl:apply-templates select="k:open[1]"/>
      <xsl:apply-templates select="k:Url[1]"/>
      <xsl:apply-templates select="k:Link[1]"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="k:Url|k:Link">
    <xsl:copy>
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates select="k:name[1]"/>
      <xsl:apply-templates select="k:visibility[1]"/>
      <xsl:apply-templates select="k:open[1]"/>
      <xsl:apply-templates select="k:href[1]"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="k:name|k:visibility|k:open|k:address|k:phoneNumber|k:snippet|k:Snippet|k:description
                       |k:styleUrl|k:drawOrder|k:altitude|k:altitudeMode|k:href|k:refreshMode|k:viewRefreshTime
                       |k:viewBoundScale|k:viewFormat|k:httpQuery|k:north|k:south|k:east|k:west|k:rotation">
    <xsl:copy>
      <xsl:copy-of select="@*"/>
      <xsl:value-of select="."/>
    </xsl:copy>
  </xsl:template>

  <!-- A root that the first step left outside KML 2.2, one of the extensions, stays, empty, so that the reader sees
       that the file is no KML 2.2 document. Another root of a name that KML 2.2 lacks falls away and leaves its text
       and the elements above that it holds: an overlay, folder or document that it alone wraps becomes the root. -->
  <xsl:template match="/*[namespace-uri() != 'http://www.opengis.net/kml/2.2']">
    <xsl:copy/>
  </xsl:template>
</xsl:stylesheet>
